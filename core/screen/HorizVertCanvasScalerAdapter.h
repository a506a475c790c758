#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class CanvasScaler;
}

namespace game {

// Gives a canvas the reference resolution of the current orientation: the one it was made with
// in its default orientation, resParameters in the other. It follows every screen-size change.
class HorizVertCanvasScalerAdapter : public engine::Component {
public:
    void ResetupNow(int width, int height);

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    bool defaultIsVertical = true;
    float verticalIsLessAspectRatio = 1.f;
    engine::Vector2 resParameters;
    engine::Disposable _subscription;
    engine::Vector2 defaultParameters;
    bool remembered = false;
    engine::Ref<engine::CanvasScaler> myCanvasScaler;
};

} // namespace game
