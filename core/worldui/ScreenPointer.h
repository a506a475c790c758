#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

class IGameFactory;

// An arrow at the edge of the screen that points towards a world object out of view (or too far
// from the part of the world in view). It shows itself while the object is off screen and hides
// again, without swallowing taps, while it is on screen.
class ScreenPointer : public engine::Component {
public:
    // A target farther than this from the ground at the screen centre is pointed at as if it
    // lay this far away in its direction, so the arrow turns the right way however far it is.
    static constexpr float kMaxTargetDistance = 15.f;

    // Raised with this pointer when its button is pressed.
    engine::Event<ScreenPointer*> OnClicked;

    // set-up: camera none means the main camera
    void Setup(engine::Ref<engine::Transform> target, engine::Ref<engine::Camera> camera = nullptr);
    engine::Transform* Target() const { return _target.Get(); }
    // Bound to the pointer's button in the template.
    void OnClick();

    bool IsOffscreen() const { return _isOffscreen; }

    // engine
    void OnLateUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void UpdatePointer(engine::Vector3 worldPosition);
    void SetVisible(bool visible);

    engine::Ref<engine::RectTransform> _pointer;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    float _paddingLeft = 10.f;
    float _paddingRight = 10.f;
    float _paddingTop = 120.f;
    float _paddingBottom = 80.f;
    float _hintHalfWidth = 20.f;  // how far beyond the side margins a target still counts as on screen
    float _hintHeight = 80.f;     // the same below the bottom margin

    IGameFactory* _gameFactory = nullptr;  // injected; the pointer itself makes nothing
    engine::Ref<engine::Transform> _target;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::RectTransform> _parentRT;
    bool _isOffscreen = false;
    engine::Ref<engine::Canvas> _canvas;
    int _groundMask = 0;
};

} // namespace game
