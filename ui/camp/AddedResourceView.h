#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
} // namespace engine

namespace game {

// One line of the items that just arrived in the storage ("+3" and the item's icon): it fades
// out over a few seconds, rising as it goes when asked, and then removes itself.
class AddedResourceView : public engine::Component {
public:
    static constexpr float kLifeSeconds = 4.75f;
    // Where a rising line ends up (its anchored height).
    static constexpr float kFlyUpTo = 200.f;

    void Setup(const std::string& text, const engine::SpriteRef& iconSprite, bool flyUp);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _iconImage;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

} // namespace game
