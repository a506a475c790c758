#pragma once
#include <memory>
#include <vector>

#include "core/camera/ICameraBounder.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class Scene;
class Transform;
struct PointerEventData;
} // namespace engine

namespace game {

class BaseTapEventsSender;
class CameraBounderNothing;
class IObjectSelectorBase;

// The camera rig of a stage: an object gliding over the ground with its camera as a child on its
// local depth axis; the zoom is the camera's distance from the rig. One finger drags the ground,
// two fingers pinch; focus flies the rig to an object and unfocus flies it back.
class CameraController2 : public engine::Component {
public:
    enum class CameraZoom { Min = 0, Max = 1 };

    static constexpr float ZOOM_SPEED = 1.f;
    static constexpr float MOVE_SPEED = 1.f;
    static constexpr float FOCUS_ZOOM_EFFECT_TIME = 0.5f;

    CameraController2();
    ~CameraController2() override;

    // pointer events on the ground: press, the first move of a drag, release
    engine::Event<> OnDownTap;
    engine::Event<> OnDrag;
    engine::Event<> OnUpTap;

    // what the player may do
    bool CanMove = true;
    bool CanZoom = true;
    bool CanZoomInFocus = true;  // focus and unfocus change the zoom too
    bool UseBounds = true;
    void SetCanMoveAndZoom(bool value) { CanMove = CanZoom = value; }
    // Pinching is allowed: CanZoom, no flight, and no zoom-locking popup open.
    bool CanPinchZoom() const;

    // zoom-locking popups: locked from the first one's "open" message to the "last closed" one.
    // The popup system reaches it through the message bus; it is public so a stage can say so too.
    void SetPopupZoomLock(bool locked);
    bool PopupZoomLocked() const { return _popupZoomLock; }

    // zoom
    engine::Camera* Camera() const;
    float GetCurrentZoom() const;
    float CurrentZoom() const { return GetCurrentZoom(); }
    void SetCurrentZoomValue(float value) { SetCurrentZoom(value, true); }
    // 0 at the closest zoom, 1 at the farthest; 0 when the range is one value.
    float GetCurrentZoomNormalized() const;
    float CurrentZoomNormalized() const { return GetCurrentZoomNormalized(); }
    engine::Vector2 MinMaxZoom() const { return minMaxZoom; }
    void SetCurrentZoom(CameraZoom zoom, bool now);
    void SetCurrentZoom(float zoomValue, bool doRange);
    // The zoom glides to `newZoom`, kept in range.
    void SetCurrentZoomAlt(float newZoom);
    void SetMinMaxZoom(float minZoom, float maxZoom);
    void RangeCameraZoom();
    float LastZoomValue() const { return lastZoomValue; }

    // position
    void SetCameraPosition(engine::Vector3 pos, bool now);
    engine::Vector3 TargetPosition() const { return _newPosition; }
    // The bounder of the first active component under locationRoot that is one, else none.
    void SetupMoveBounds(engine::Transform* locationRoot);
    // The stage's own view: the place and zoom the rig stood at when its stage was made. A
    // cutscene that flew the camera close in hands the camp back in this view, so what the player
    // taps next is framed as on any other day in the camp.
    void ReturnHome(bool now);
    engine::Vector3 HomePosition() const { return _homePosition; }
    float HomeZoom() const { return _homeZoom; }

    // flights
    void SetFocusOnObject(engine::Transform* target, bool savePrev);
    void UnfocusObjects(bool restorePrev);
    // All saved places, or only the newest one.
    void ResetTarget(bool allPrevTargets);
    bool FocusModeEffectNow() const { return focusModeEffectNow; }
    size_t SavedPlacesCount() const { return focusPosStack.size(); }

    // input
    // Listens to the tap relay on the selector's object and to the selector's panning lock.
    void Setup(IObjectSelectorBase* objSelector);
    void OnLockMovingCamera(bool lockNow) { CanMove = !lockNow; }
    void UpdateInside();
    void ProcessTouchZoom();

    // engine
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void OnPointerDown(const engine::PointerEventData& eventData);
    void OnPointerUp(const engine::PointerEventData& eventData);
    void OnPointerMove(const engine::PointerEventData& eventData);
    bool GroundRay(engine::Vector2 screen, engine::Vector3& point) const;
    engine::Vector3 Bounded(engine::Vector3 position);
    void SetZoom(float zoom);
    float ClampZoom(float zoom) const;
    void TweenZoom(float zoom, float duration);
    void Unhook();

    engine::Vector2 minMaxZoom{5.f, 20.f};  // closest, farthest
    engine::Ref<engine::Camera> myCamera;
    engine::LayerMask _groundLayer;
    std::vector<engine::Vector3> focusPosStack;  // newest first; as long as focusZoomStack
    std::vector<float> focusZoomStack;
    engine::Ref<BaseTapEventsSender> _tapEventsSender;
    engine::Ref<IObjectSelectorBase> _objectSelectorBase;
    engine::Ref<ICameraBounder> _sceneBounder;  // the location's, while it exists
    std::unique_ptr<CameraBounderNothing> _noBounds;
    float lastZoomValue = 0.f;  // where the zoom glides
    float lastUnfocusZoomValue = 0.f;
    engine::Vector3 _dragStartPosition, _dragPosition;
    engine::Vector3 _newPosition;  // where the rig glides
    engine::Vector3 _homePosition;
    float _homeZoom = 0.f;
    bool _isMoving = false, _isDragging = false;
    bool focusModeEffectNow = false;
    bool _focusCanMove = true, _focusCanZoom = true;  // as they were when the focus began
    bool _popupZoomLock = false;
    engine::Disposable dispOpenPopup, dispClosePopup;
    bool firstZoomIteration = true;
    engine::Touch touchZero, touchOne;
    float curTouchDelta = 0.f, prevTouchDelta = 0.f;
};

// Clears the focus of every camera rig in the scene and lets it move again (a dialogue or a
// cutscene that took the cameras to its speakers is over).
void ResetTargetForAllCameras(engine::Scene& scene);

} // namespace game
