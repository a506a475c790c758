#pragma once
#include <vector>

#include "core/LocalizeSprite.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The default picture beside a set of per-language ones: when it starts and every listed
// LocalizeSprite reports its object hidden (also when the list is empty), it shows its own
// object. It never hides it.
class LocalizeSpriteDefault : public engine::Component {
public:
    void OnStart() override;
    void Reflect(engine::Fields& f) override { f("localizeSprites", localizeSprites); }

    std::vector<engine::Ref<LocalizeSprite>> localizeSprites;
};

} // namespace game
