#pragma once
#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class RectTransform;
} // namespace engine

namespace game {

// A fill bar over a unit or a character that flashes white and swells when its value changes,
// and hides once it is empty. It stays upright however its owner turns.
class HealthBar : public engine::Component {
public:
    static constexpr float kFlickSeconds = 0.2f;
    static constexpr float kFillDelaySeconds = 0.1f;
    static constexpr float kFillSeconds = 0.1f;

    // A flash, then the fill moves to current / max; an empty bar (or a max of 0) hides.
    void UpdateValue(float currentHealth, float maxHealth);
    void Flick();

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnLateUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> healthBar;
    engine::Color initialColor = engine::Color::white();
    engine::Ref<engine::RectTransform> rectTransform;  // the fill image's
};

} // namespace game
