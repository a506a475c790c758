#pragma once
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
}

namespace game {

// A unit's health bar (or the battle screen's boss bar): a fill that jumps to the new share and,
// when the bar has one, a second fill that follows a moment later to show what was just lost. An
// empty bar hides.
class BattleUnitHealthLine : public engine::Component {
public:
    static constexpr float kDamageBarDelay = 0.1f;
    static constexpr float kDamageBarSeconds = 0.2f;

    void Setup(float lifeVal);
    float Value() const { return _value; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> lifeProgress;
    engine::Ref<engine::Image> _lifeDamageBar;   // optional
    bool _wasSetUp = false;
    float _value = 1.f;
};

} // namespace game
