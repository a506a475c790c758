/*
 * Steers a camera rig through two targets, _newPosition for the place and lastZoomValue for the
 * zoom. Dragging, pinching and most setters write the targets, and UpdateInside moves the rig and
 * its camera part of the way to them. Focus and unfocus work differently: they run tweens while
 * focusModeEffectNow holds the glide back, then write the targets on completion so that the glide
 * goes on from the end of the flight. OnCreate takes the starting view as home, and pointer events
 * arrive only after Setup has hooked the rig to a selector.
 */
#include "core/camera/CameraController2.h"

#include <algorithm>

#include "core/BaseTapEventsSender.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "core/camera/CameraBounderNothing.h"
#include "core/camera/IObjectSelectorBase.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerEventData.h"

namespace game {

namespace {
constexpr float kGroundRayLength = 1000.f;
// Shorter than FOCUS_ZOOM_EFFECT_TIME (0.5), so the zoom tween is due to end before the move's
// completion hands the camera back to the glide.
constexpr float kCameraZoomTweenTime = 0.45f;
// Spreading the fingers by 10 pixels brings the zoom target one unit closer.
constexpr float kPinchUnitsPerPixel = -0.1f;
// Focus puts the rig this far below the object, so the tilted camera frames it.
const engine::Vector3 kFocusOffset{0.f, -2.f, 0.f};
} // namespace

CameraController2::CameraController2() : _noBounds(std::make_unique<CameraBounderNothing>()) {}

CameraController2::~CameraController2() = default;

// --- zoom ---------------------------------------------------------------------------------------

engine::Camera* CameraController2::Camera() const { return myCamera.Get(); }

// The camera sits on the negative local z axis, so the sign is turned: z = -12 is a zoom of 12.
// Without a camera the zoom reads 0.
float CameraController2::GetCurrentZoom() const {
    engine::Camera* cam = myCamera.Get();
    return cam ? -cam->transform().localPosition().z : 0.f;
}

void CameraController2::SetZoom(float zoom) {
    engine::Camera* cam = myCamera.Get();
    if (!cam) return;
    engine::Vector3 p = cam->transform().localPosition();
    p.z = -zoom;
    cam->transform().SetLocalPosition(p);
}

float CameraController2::ClampZoom(float zoom) const { return engine::Mathf::Clamp(zoom, minMaxZoom.x, minMaxZoom.y); }

// With a range of 5 to 20, a zoom of 12.5 gives (12.5 - 5) / 15 = 0.5. The test for an empty range
// avoids a division by zero.
float CameraController2::GetCurrentZoomNormalized() const {
    const float range = minMaxZoom.y - minMaxZoom.x;
    if (range == 0.f) return 0.f;
    return (GetCurrentZoom() - minMaxZoom.x) / range;
}

void CameraController2::SetCurrentZoom(CameraZoom zoom, bool now) {
    SetZoom(zoom == CameraZoom::Max ? minMaxZoom.y : minMaxZoom.x);
    // The glide target takes the new zoom before the step runs; otherwise UpdateInside would pull
    // the camera back towards the old one.
    if (now) {
        lastZoomValue = GetCurrentZoom();
        UpdateInside();
    }
}

void CameraController2::SetCurrentZoom(float zoomValue, bool doRange) {
    SetZoom(zoomValue);
    if (doRange) RangeCameraZoom();
}

// Moves only the target; the camera itself follows in later UpdateInside steps.
void CameraController2::SetCurrentZoomAlt(float newZoom) { lastZoomValue = ClampZoom(newZoom); }

void CameraController2::SetMinMaxZoom(float minZoom, float maxZoom) { minMaxZoom = {minZoom, maxZoom}; }

// Corrects the camera's actual distance and leaves the target lastZoomValue as it is.
void CameraController2::RangeCameraZoom() {
    const float zoom = GetCurrentZoom();
    if (zoom < minMaxZoom.x) SetZoom(minMaxZoom.x);
    else if (zoom > minMaxZoom.y) SetZoom(minMaxZoom.y);
}

bool CameraController2::CanPinchZoom() const { return CanZoom && !_popupZoomLock && !focusModeEffectNow; }

void CameraController2::SetPopupZoomLock(bool locked) {
    // CanZoom follows the messages as before; the lock itself outlives a flight that restores
    // CanZoom from before the popup opened.
    _popupZoomLock = locked;
    CanZoom = !locked;
}

// --- position -----------------------------------------------------------------------------------

engine::Vector3 CameraController2::Bounded(engine::Vector3 position) {
    // The stand-by bounder returns positions unchanged, so callers need no test for a location
    // without bounds.
    ICameraBounder* bounder = _sceneBounder.Get();
    if (!bounder) bounder = _noBounds.get();
    return bounder->GetBoundedPosition(position, UseBounds);
}

// The target is bounded in both cases; `now` also places the rig there, otherwise it glides.
void CameraController2::SetCameraPosition(engine::Vector3 pos, bool now) {
    _newPosition = Bounded(pos);
    if (now) transform().SetPosition(_newPosition);
}

void CameraController2::ReturnHome(bool now) {
    ResetTarget(true);
    // Clamped again because SetMinMaxZoom may have changed the range since the home zoom was
    // recorded.
    lastZoomValue = ClampZoom(_homeZoom);
    SetCameraPosition(_homePosition, now);
    if (now) SetZoom(lastZoomValue);
}

void CameraController2::SetupMoveBounds(engine::Transform* locationRoot) {
    ICameraBounder* found = locationRoot ? locationRoot->gameObject().GetComponentInChildren<ICameraBounder>() : nullptr;
    _sceneBounder = engine::Ref<ICameraBounder>(found);
    // Only the target is corrected, so a rig outside the new bounds glides in instead of jumping.
    if (_sceneBounder) _newPosition = Bounded(_newPosition);
}

// --- smoothing ----------------------------------------------------------------------------------

void CameraController2::UpdateInside() {
    // During a flight the tweens own the transforms, and a glide step would pull against them.
    if (!gameObject().activeInHierarchy() || focusModeEffectNow) return;
    // 0.2 of the way each frame at 60 frames a second, the same glide at any frame rate.
    const float f = engine::Mathf::Clamp01(engine::Time::deltaTime() * 60.f * 0.2f);
    // At 60 frames a second f is 0.2, so zoom 10 with target 20 becomes 12. A frame of 1/12 second
    // or longer gives f = 1, which lands on the target and never past it.
    const float zoom = GetCurrentZoom();
    SetZoom(zoom + (lastZoomValue - zoom) * f);
    // Needed when SetMinMaxZoom has narrowed the range and lastZoomValue still lies outside it.
    RangeCameraZoom();
    const engine::Vector3 pos = transform().position();
    transform().SetPosition(pos + (_newPosition - pos) * f);
}

void CameraController2::OnUpdate() { UpdateInside(); }

// --- flights ------------------------------------------------------------------------------------

void CameraController2::TweenZoom(float zoom, float duration) {
    engine::Camera* cam = myCamera.Get();
    if (!cam) return;
    engine::Transform* camTransform = &cam->transform();
    // The tween runs on the local z itself, hence the negated end value: a zoom of 5 ends at z =
    // -5. The setter reads the position afresh and replaces z alone, keeping x and y.
    engine::Tween::To<float>(
        engine::Ref<engine::Object>(camTransform), [camTransform] { return camTransform->localPosition().z; },
        [camTransform](float z) {
            engine::Vector3 p = camTransform->localPosition();
            p.z = z;
            camTransform->SetLocalPosition(p);
        },
        -zoom, duration)
        .SetEase(engine::Ease::OutQuad);
}

// Saves the present targets if asked, takes control from the player and starts the move and zoom
// tweens. A call during a flight is ignored and saves nothing.
void CameraController2::SetFocusOnObject(engine::Transform* target, bool savePrev) {
    if (focusModeEffectNow) return;
    if (!target) {
        engine::Log::Error("Camera rig " + GetName() + " was asked to focus on nothing");
        return;
    }
    // Kept even without savePrev, because UnfocusObjects falls back on it when it restores no
    // saved place.
    lastUnfocusZoomValue = lastZoomValue;
    if (savePrev) {
        // Both stacks grow at the front together, so the first entries always describe the same
        // view. The glide targets are saved, not the momentary pose of a rig still on its way.
        focusZoomStack.insert(focusZoomStack.begin(), lastZoomValue);
        focusPosStack.insert(focusPosStack.begin(), _newPosition);
    }
    _focusCanMove = CanMove;
    _focusCanZoom = CanZoom;
    CanMove = CanZoom = false;
    focusModeEffectNow = true;

    const engine::Vector3 point = target->position() + kFocusOffset;
    engine::Tween::Move(transform(), point, FOCUS_ZOOM_EFFECT_TIME)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete(this, [this, point] {
            CanMove = _focusCanMove;
            CanZoom = _focusCanZoom;
            // The targets must be set before the flag is cleared, or the next glide step would
            // draw the rig back to where it stood before the focus.
            _newPosition = point;
            if (CanZoomInFocus) lastZoomValue = minMaxZoom.x;
            focusModeEffectNow = false;
        });
    if (CanZoomInFocus) TweenZoom(minMaxZoom.x, kCameraZoomTweenTime);
}

// Flies back to the newest saved view, or stays in place and gives back only the zoom. It may
// interrupt a running flight, unlike SetFocusOnObject.
void CameraController2::UnfocusObjects(bool restorePrev) {
    if (focusModeEffectNow) {
        // Stop the running flight where it is and fly back from there.
        const engine::Vector3 pos = transform().position();
        // Place and zoom are read before Complete ends the tweens and written back after it, so
        // the new flight starts from the view last shown.
        const float zoom = GetCurrentZoom();
        if (engine::Camera* cam = myCamera.Get()) engine::Tween::Complete(cam->transform(), false);
        engine::Tween::Complete(transform(), true);
        transform().SetPosition(pos);
        _newPosition = pos;
        lastZoomValue = ClampZoom(zoom);
        SetZoom(lastZoomValue);
    } else {
        CanMove = CanZoom = false;
    }

    // Without a saved place the rig keeps its x and z, and the zoom returns to the value noted
    // when the last focus began.
    engine::Vector3 destination = transform().position();
    float destinationZoom = lastUnfocusZoomValue;
    if (restorePrev && !focusPosStack.empty()) {
        destination = focusPosStack.front();
        destinationZoom = focusZoomStack.front();
        focusPosStack.erase(focusPosStack.begin());
        focusZoomStack.erase(focusZoomStack.begin());
    }
    focusModeEffectNow = true;
    // A focus can leave the rig below the ground level of 0: an object at y = 0 puts it at -2
    // through kFocusOffset. This lifts it to 0 on the way back.
    destination.y = std::max(destination.y, 0.f);

    engine::Tween::Move(transform(), destination, FOCUS_ZOOM_EFFECT_TIME)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete(this, [this, destination, destinationZoom] {
            // Both are switched on whatever they were before the focus; an open popup still blocks
            // pinching through _popupZoomLock.
            CanMove = CanZoom = true;
            _newPosition = destination;
            if (CanZoomInFocus) {
                // The tween aims at the unclamped zoom, so the camera is set once more here to
                // bring it into the current range.
                lastZoomValue = ClampZoom(destinationZoom);
                SetZoom(lastZoomValue);
            }
            focusModeEffectNow = false;
        });
    if (CanZoomInFocus) TweenZoom(destinationZoom, kCameraZoomTweenTime);
    // The flight holds its own copy of the destination, so the saved places can be dropped while
    // it runs.
    if (!restorePrev) {
        focusPosStack.clear();
        focusZoomStack.clear();
    }
}

void CameraController2::ResetTarget(bool allPrevTargets) {
    if (allPrevTargets) {
        focusPosStack.clear();
        focusZoomStack.clear();
    } else if (!focusPosStack.empty()) {
        // Testing one stack is enough, since the two are always filled and emptied together.
        focusPosStack.erase(focusPosStack.begin());
        focusZoomStack.erase(focusZoomStack.begin());
    }
}

// --- input --------------------------------------------------------------------------------------

void CameraController2::Setup(IObjectSelectorBase* objSelector) {
    // A null selector gives a null cast and ends in the same error branch. The earlier hooks then
    // stay in place, because Unhook comes later.
    auto* selectorComponent = dynamic_cast<engine::Component*>(objSelector);
    if (!selectorComponent) {
        engine::Log::Error("Camera rig " + GetName() + " was set up without an object selector");
        return;
    }
    // Must run before the references are replaced, as it removes the handlers from the old sender
    // and selector. It also keeps a repeated Setup from adding handlers twice.
    Unhook();
    _objectSelectorBase = engine::Ref<IObjectSelectorBase>(objSelector);
    _tapEventsSender = selectorComponent->gameObject().GetComponent<BaseTapEventsSender>();
    if (BaseTapEventsSender* sender = _tapEventsSender.Get()) {
        sender->OnPointerDownEvent.Add(this, &CameraController2::OnPointerDown);
        sender->OnPointerUpEvent.Add(this, &CameraController2::OnPointerUp);
        sender->OnPointerMoveEvent.Add(this, &CameraController2::OnPointerMove);
    } else {
        engine::Log::Error("Camera rig " + GetName() + ": the object selector " + selectorComponent->GetName() +
                           " has no tap relay on its object");
    }
    objSelector->OnLockMovingCameraEvent().Add(this, &CameraController2::OnLockMovingCamera);
}

// Each reference is tested first, so this also works before any Setup.
void CameraController2::Unhook() {
    if (BaseTapEventsSender* sender = _tapEventsSender.Get()) {
        sender->OnPointerDownEvent.Remove(this, &CameraController2::OnPointerDown);
        sender->OnPointerUpEvent.Remove(this, &CameraController2::OnPointerUp);
        sender->OnPointerMoveEvent.Remove(this, &CameraController2::OnPointerMove);
    }
    if (IObjectSelectorBase* selector = _objectSelectorBase.Get()) {
        selector->OnLockMovingCameraEvent().Remove(this, &CameraController2::OnLockMovingCamera);
    }
}

// Writes `point` only on a hit; after a miss the caller's value is unchanged.
bool CameraController2::GroundRay(engine::Vector2 screen, engine::Vector3& point) const {
    engine::Camera* cam = myCamera.Get();
    if (!cam) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(cam->ScreenPointToRay({screen.x, screen.y, 0.f}), hit, kGroundRayLength,
                                  _groundLayer)) {
        return false;
    }
    point = hit.point;
    return true;
}

void CameraController2::OnPointerDown(const engine::PointerEventData& eventData) {
    if (!CanMove) return;
    // A press that misses the ground starts no drag, yet OnDownTap is still sent.
    if (GroundRay(eventData.position, _dragStartPosition)) _isMoving = true;
    OnDownTap.Invoke();
}

void CameraController2::OnPointerMove(const engine::PointerEventData& eventData) {
    if (engine::Input::touchCount() > 1) {
        ProcessTouchZoom();
        return;
    }
    // With fewer than two fingers down the pinch is over, so the next one must measure its
    // starting distance anew.
    firstZoomIteration = true;
    if (!_isMoving || !CanMove) return;
    // Grabbed at x = 3 with the finger now over x = 5, the target lies 2 to the left of the rig's
    // present x.
    if (!GroundRay(eventData.position, _dragPosition)) return;
    // The point first touched stays under the finger.
    _newPosition = Bounded(transform().position() + _dragStartPosition - _dragPosition);
    if (!_isDragging) {
        _isDragging = true;
        OnDrag.Invoke();
    }
}

void CameraController2::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    if (!CanMove) return;
    _isMoving = false;
    _isDragging = false;
    OnUpTap.Invoke();
}

void CameraController2::ProcessTouchZoom() {
    // Any device with two pointers down pinches: the desktop window makes its own two fingers
    // from the wheel and right-drag.
    if (!CanPinchZoom() || engine::Input::touchCount() != 2) return;
    touchZero = engine::Input::GetTouch(0);
    touchOne = engine::Input::GetTouch(1);
    prevTouchDelta = curTouchDelta;
    curTouchDelta = engine::Vector2::Distance(touchZero.position, touchOne.position);
    // On the first step curTouchDelta held the distance of an earlier pinch; making both equal
    // gives a change of 0 instead of a jump.
    if (firstZoomIteration) {
        prevTouchDelta = curTouchDelta;
        firstZoomIteration = false;
    }
    // Fingers going from 200 to 250 pixels apart change the target by 50 * -0.1 = -5, for example
    // from 15 to 10.
    lastZoomValue = ClampZoom(lastZoomValue + (curTouchDelta - prevTouchDelta) * kPinchUnitsPerPixel);
}

// --- life cycle ---------------------------------------------------------------------------------

void CameraController2::OnCreate() {
    if (!myCamera) {
        engine::Log::Error("Camera rig " + GetName() + " has no camera (myCamera)");
    }
    // The range comes first, so the target and the home zoom are taken from a corrected camera.
    // With both targets equal to the present view, the first glide steps move nothing.
    RangeCameraZoom();
    lastZoomValue = GetCurrentZoom();
    _newPosition = transform().position();
    _homeZoom = lastZoomValue;
    _homePosition = _newPosition;
}

// The popup listeners last from activation to deactivation, while the pointer hooks stay until the
// rig is destroyed.
void CameraController2::OnActivate() {
    dispOpenPopup = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_POPUP_OPEN,
                                              [this](const MessageBase&) { SetPopupZoomLock(true); });
    dispClosePopup = CommonHelper::ListenEvent(ConstantMessages::MSG_UI_POPUP_CLOSE,
                                               [this](const MessageBase&) { SetPopupZoomLock(false); });
}

void CameraController2::OnDeactivate() {
    dispOpenPopup.Dispose();
    dispClosePopup.Dispose();
}

void CameraController2::OnDestroyed() { Unhook(); }

void CameraController2::Reflect(engine::Fields& f) {
    f("CanMove", CanMove);
    f("CanZoom", CanZoom);
    f("CanZoomInFocus", CanZoomInFocus);
    f("UseBounds", UseBounds);
    f("minMaxZoom", minMaxZoom);
    f("myCamera", myCamera);
    f("_groundLayer", _groundLayer);
}

// Drops the saved places and starts no flight back; CanZoom keeps its value.
void ResetTargetForAllCameras(engine::Scene& scene) {
    for (CameraController2* camera : scene.FindAll<CameraController2>()) {
        camera->ResetTarget(true);
        camera->CanMove = true;
    }
}

} // namespace game
