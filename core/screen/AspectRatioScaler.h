#pragma once
#include "engine/scene/Component.h"

namespace game {

// Resizes an element for narrow or wide screens, once when it starts: below lessAspectRatio
// (width / height) its scale is multiplied by multiplyScale, above greaterAspectRatio by
// multiplyScaleGreater. A factor of 0 switches its rule off.
class AspectRatioScaler : public engine::Component {
public:
    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    float lessAspectRatio = 0.f;
    float multiplyScale = 0.f;
    float greaterAspectRatio = 0.f;
    float multiplyScaleGreater = 0.f;
};

} // namespace game
