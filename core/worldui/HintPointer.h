#pragma once
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class CameraController2;
class IHintable;

// The arrow a hint puts over a target. The factory attaches the world follower that keeps it over
// the target on screen; the pointer itself lifts its arrow as the camera zooms out and reports
// its closing.
class HintPointer : public engine::Component {
public:
    // Raised by Close with the pointer itself.
    engine::Event<HintPointer*> OnClosed;

    // target
    IHintable* Hintable() const;
    void SetHintable(IHintable* hintable);

    // The arrows of the pointer ("UI/HintPointerArrow", pointing down at its target) and of the
    // screen-edge pointer ("UI/ScreenPointerArrow", pointing right, turned towards the target):
    // painted in white with a dark rim, so the templates tint them.
    static constexpr const char* kArrowSprite = "UI/HintPointerArrow";
    static constexpr const char* kScreenArrowSprite = "UI/ScreenPointerArrow";
    static void RegisterArrowSprites();

    // Raises OnClosed, then destroys the pointer's object.
    void Close();
    // The arrow's pivot y follows the camera's normalised zoom (0 to 0.3 of its height).
    void UpdatePointer();

    // engine
    void OnActivate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::RectTransform> pointerArrow;
    engine::Ref<IHintable> _hintable;   // none for a pointer over a bare transform
    engine::Disposable dispUpdate;
    engine::Ref<CameraController2> cameraController;
};

} // namespace game
