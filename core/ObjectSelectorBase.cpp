/*
 * Sorts pointer events into taps that select and drags that move a building. A press records its
 * time and place and may grab a placeable object; the click that follows is measured against that
 * record, then cast into the scene and passed through ProcessHit to ProcessSelection. While a
 * building is held, drag events from the finger that grabbed it move it over the ground and step
 * the camera, until that finger's release unlocks panning. Setup must supply a rig with a camera
 * first, since the casts go through it. Objects are held by Ref and fetched again at each use,
 * because they may go away between events.
 */
#include "core/ObjectSelectorBase.h"

#include "core/Constants.h"
#include "core/IPlaceableObject.h"
#include "core/ISelectable.h"
#include "core/camera/CameraController2.h"
#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

// --- set-up -------------------------------------------------------------------------------------

void ObjectSelectorBase::Setup(CameraController2* cameraController) {
    // A null rig or a rig without a camera is accepted but logged. Casts then report no hit and
    // presses grab nothing.
    _cameraController2 = cameraController;
    _camera = cameraController ? cameraController->Camera() : nullptr;
    if (!_camera) engine::Log::Error("Object selector " + GetName() + " was set up without a camera");
}

void ObjectSelectorBase::OnStart() {
    // The margins of the screen size at the start; a building dragged into one scrolls the camera.
    const int width = engine::Screen::width();
    const int height = engine::Screen::height();
    // Integer division drops remainders: a 1920 x 1080 screen gives 240 pixels at each side, 270
    // at the top and 108 at the bottom. GetCameraEdgeMovement later combines these stored margins
    // with the screen size of that moment.
    _screenEdgeDragPaddingLeftRight = width / 8;
    _screenEdgeDragPaddingTop = height / 4;
    _screenEdgeDragPaddingBottom = height / 10;
}

void ObjectSelectorBase::Reflect(engine::Fields& f) {
    // Only settings are listed; the state of a press, a drag or the selection stays out.
    f("_groundLayerMask", _groundLayerMask);
    f("_selectorLayerMask", _selectorLayerMask);
    f("_sphereCastRadius", _sphereCastRadius);
    f("CanSelect", CanSelect);
}

// --- selection ----------------------------------------------------------------------------------

void ObjectSelectorBase::SelectObject(ISelectable* selectable) {
    // The former selection is replaced without a Deselect call, so a caller that switches objects
    // runs DeselectCurrentSelection first. Null just clears the reference and raises no event.
    _selectedObject = selectable;
    if (selectable) selectable->Select();
}

void ObjectSelectorBase::DeselectCurrentSelection() {
    // A selected object that is gone (a mined tree) has nothing left to deselect.
    if (ISelectable* selected = _selectedObject.Get()) selected->Deselect();
    // Cleared before the event is raised, so a listener that asks for SelectedObject() gets null.
    _selectedObject.Reset();
    OnDeselectedSelection.Invoke();
}

void ObjectSelectorBase::ProcessSelection(engine::GameObject& /*obj*/) {
    DeselectCurrentSelection();
    OnDeselectedAll.Invoke();
}

bool ObjectSelectorBase::GoodValues(float dist, float deltaTime) const {
    // Both limits must hold: 8 pixels in 0.3 s is a tap, 8 pixels in 0.5 s is not. Both arguments
    // are floats, so swapping them would still compile.
    return deltaTime <= kMaxTapSeconds && dist <= kMaxTapPixels;
}

// --- taps ---------------------------------------------------------------------------------------

void ObjectSelectorBase::OnPointerClick(engine::PointerEventData& eventData) {
    // A click counts only after OnPointerUp has lowered the flag, so the release has to be
    // delivered before the click.
    if (pointerDownFlag) return;
    const float dist = engine::Vector2::Distance(eventData.position, _prevPos);
    // The press time is a double and only the short difference is narrowed to float, which keeps
    // the held time exact enough however long the game has run.
    const float held = static_cast<float>(engine::Time::time() - pointerDownTime);
    if (!GoodValues(dist, held)) return;
    pointerDownFlag = false;
    if (!CanSelect) return;
    PointerClickHandler(eventData.position);
}

void ObjectSelectorBase::PointerClickHandler(engine::Vector2 screenPos) {
    // A character anywhere on the tap's path wins over what stands in front of it.
    const float zoom = CurrentZoomNormalized();
    const int characterMask = engine::LayerMask::GetMask({Constants::LAYER_MASK_NAME_CHARACTER});
    // With a _sphereCastRadius of 1, zoom 0.1 casts a ray, zoom 0.2 a sphere of radius 0.2 and
    // zoom 1 the full radius.
    const float radius = zoom < kThinRayZoomNormalized ? 0.f : zoom * _sphereCastRadius;
    engine::RaycastHit hit;
    // The second cast runs only when the first misses, so `hit` holds the result of whichever cast
    // succeeded.
    if (CastFromScreen(screenPos, characterMask, radius, hit) ||
        CastFromScreen(screenPos, _selectorLayerMask, radius, hit)) {
        ProcessHit(hit);
    }
}

void ObjectSelectorBase::ProcessHit(const engine::RaycastHit& hit) {
    engine::Transform* hitObject = hit.transform.Get();
    if (!hitObject) return;
    // Stored before ProcessSelection runs, so an override can read HitPoint() for this very tap. A
    // hit whose object is gone leaves the earlier point in place.
    _hitPoint = hit.point;
    ProcessSelection(hitObject->gameObject());
}

float ObjectSelectorBase::CurrentZoomNormalized() const {
    CameraController2* rig = _cameraController2.Get();
    // Without a rig the zoom counts as 0, which makes PointerClickHandler choose the thin ray.
    return rig ? rig->CurrentZoomNormalized() : 0.f;
}

bool ObjectSelectorBase::CastFromScreen(engine::Vector2 screenPos, int mask, float radius,
                                        engine::RaycastHit& hit) const {
    engine::Camera* camera = _camera.Get();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay({screenPos.x, screenPos.y, 0.f});
    if (radius > 0.f) return engine::Physics::SphereCast(ray, radius, hit, kCastLength, mask);
    return engine::Physics::Raycast(ray, hit, kCastLength, mask);
}

// --- building drags -----------------------------------------------------------------------------

void ObjectSelectorBase::OnPointerDown(engine::PointerEventData& eventData) {
    // Recorded before the early return below, because the tap rule needs these values even when
    // the press grabs no building.
    pointerDownFlag = true;
    pointerDownTime = engine::Time::time();
    _prevPos = eventData.position;

    // A building drag belongs to one finger: a press that joins others (a pinch) grabs nothing.
    engine::Camera* camera = _camera.Get();
    if (!camera || _placeableObject || engine::Input::touchCount() > 1) return;
    const engine::Ray ray = camera->ScreenPointToRay({eventData.position.x, eventData.position.y, 0.f});
    // Hits without a placeable object are passed over, so a building can be grabbed even if
    // something else is also on the ray. The first match in the returned order wins.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray)) {
        engine::Transform* hitObject = hit.transform.Get();
        IPlaceableObject* placeable = hitObject ? hitObject->gameObject().GetComponent<IPlaceableObject>() : nullptr;
        if (!placeable) continue;
        _placeableObject = placeable;
        _placeablePointerId = eventData.pointerId;
        placeable->OnStartDrag(hit.point);
        OnLockMovingCamera.Invoke(true);
        return;
    }
}

void ObjectSelectorBase::OnPointerUp(engine::PointerEventData& eventData) {
    pointerDownFlag = false;
    // An id of -1 means no drag is under way. Another finger's release ends neither the drag nor
    // the camera lock.
    if (_placeablePointerId < 0 || eventData.pointerId != _placeablePointerId) return;
    // Also when the building is gone (its placing was cancelled meanwhile): the camera gets its
    // panning back.
    _placeableObject.Reset();
    _placeablePointerId = -1;
    OnLockMovingCamera.Invoke(false);
}

void ObjectSelectorBase::OnDrag(engine::PointerEventData& eventData) {
    IPlaceableObject* placeable = _placeableObject.Get();
    if (!placeable || eventData.pointerId != _placeablePointerId) return;
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    engine::RaycastHit hit;
    const engine::Ray ray = camera->ScreenPointToRay({eventData.position.x, eventData.position.y, 0.f});
    // When the ray misses the ground, the building stays where it was and the camera does not
    // scroll for this event.
    if (!engine::Physics::Raycast(ray, hit, kCastLength, _groundLayerMask)) return;
    placeable->OnDrag(hit.point);
    if (CameraController2* rig = _cameraController2.Get()) {
        // The step is added to the rig's current position on each drag event, so scrolling adds up
        // as events arrive.
        rig->SetCameraPosition(rig->transform().position() + GetCameraEdgeMovement(eventData.position), false);
    }
}

engine::Vector3 ObjectSelectorBase::GetCameraEdgeMovement(engine::Vector2 screenPos) const {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const float leftRight = static_cast<float>(_screenEdgeDragPaddingLeftRight);
    const float top = static_cast<float>(_screenEdgeDragPaddingTop);
    const float bottom = static_cast<float>(_screenEdgeDragPaddingBottom);
    float x = 0.f, z = 0.f;
    // On a screen 1920 wide with a margin of 240, x = 100 is 140 pixels inside the left margin and
    // gives -1.4 world units; between 240 and 1680 the x step is 0.
    if (screenPos.x < leftRight) x = -(leftRight - screenPos.x);
    else if (screenPos.x > width - leftRight) x = screenPos.x - (width - leftRight);
    // Screen y grows upward and maps to world z. With height 1080 and a top margin of 270, y = 900
    // is 90 pixels past 810 and gives +0.9.
    if (screenPos.y < bottom) z = -(bottom - screenPos.y);
    else if (screenPos.y > height - top) z = screenPos.y - (height - top);
    return engine::Vector3{x, 0.f, z} * kEdgeMovementPerPixel;
}

} // namespace game
