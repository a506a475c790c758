#pragma once
#include "core/camera/IObjectSelectorBase.h"
#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

class CameraController2;
class IPlaceableObject;
class ISelectable;

// Turns taps on the world into selections. It sits on a stage's full-screen input surface, behind
// the screen's controls and beside the tap relay that feeds the camera rig. A tap is a release
// soon after the press and close to it; the tap casts into the scene (a thick sphere when the
// camera is far out) and the selector of each stage tells what it hit. The same press can grab a
// building that is being placed: it is dragged over the ground while the camera's panning is
// locked, and the camera scrolls when the finger nears a screen edge.
class ObjectSelectorBase : public engine::Component,
                           public IObjectSelectorBase,
                           public engine::IPointerClickHandler,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IDragHandler {
public:
    static constexpr float kMaxTapSeconds = 0.4f;
    static constexpr float kMaxTapPixels = 10.f;
    static constexpr float kCastLength = 1000.f;
    // Below this normalised zoom taps cast thin rays; from it on, spheres that grow with the zoom.
    static constexpr float kThinRayZoomNormalized = 0.2f;
    // World units the camera target moves per pixel the finger is inside a screen-edge margin.
    static constexpr float kEdgeMovementPerPixel = 0.01f;

    // events
    engine::Event<bool> OnLockMovingCamera;  // true when a building drag begins, false when it ends
    engine::Event<> OnDeselectedAll;         // a tap hit nothing this selector knows
    engine::Event<> OnDeselectedSelection;   // the current selection was dropped
    engine::Event<bool>& OnLockMovingCameraEvent() override { return OnLockMovingCamera; }

    // set-up: the stage's camera rig, whose camera the casts go through
    void Setup(CameraController2* cameraController);
    CameraController2* CameraController() const { return _cameraController2.Get(); }

    // selection
    // When false, taps select nothing; building drags still work.
    bool CanSelect = true;
    void SelectObject(ISelectable* selectable);
    // Drops the current selection, if any, and raises OnDeselectedSelection in every case.
    void DeselectCurrentSelection();
    // Null when nothing is selected or the selected object is gone.
    ISelectable* SelectedObject() const { return _selectedObject.Get(); }
    // The world point of the last tap that hit something.
    engine::Vector3 HitPoint() const { return _hitPoint; }

    // the tap rule: at most kMaxTapPixels and kMaxTapSeconds between press and release, both included
    virtual bool GoodValues(float dist, float deltaTime) const;
    // The camera step of one building-drag event at that screen point: the pixels the finger is
    // inside a screen-edge margin, times kEdgeMovementPerPixel, toward that edge.
    engine::Vector3 GetCameraEdgeMovement(engine::Vector2 screenPos) const;

    // pointer handlers (the UI event system's)
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

protected:
    // A tap that passed the rule while selection is on: cast and classify. The camp's casts for
    // characters first; the adventure map has its own.
    virtual void PointerClickHandler(engine::Vector2 screenPos);
    // What the tap hit (the hit collider's object); the base drops the selection.
    virtual void ProcessSelection(engine::GameObject& obj);

    // A cast of kCastLength through the screen point against `mask`: a ray for radius 0, else a
    // sphere of that radius. False without a camera.
    bool CastFromScreen(engine::Vector2 screenPos, int mask, float radius, engine::RaycastHit& hit) const;
    float CurrentZoomNormalized() const;
    // Remembers the hit point and hands the hit object on to ProcessSelection.
    void ProcessHit(const engine::RaycastHit& hit);

    engine::LayerMask _groundLayerMask;
    engine::LayerMask _selectorLayerMask;
    float _sphereCastRadius = 1.f;  // at the farthest zoom

private:
    engine::Ref<engine::Camera> _camera;
    engine::Ref<ISelectable> _selectedObject;
    engine::Vector2 _prevPos;  // pixels, of the last press
    engine::Ref<CameraController2> _cameraController2;
    int _screenEdgeDragPaddingLeftRight = 0;
    int _screenEdgeDragPaddingTop = 0;
    int _screenEdgeDragPaddingBottom = 0;
    engine::Ref<IPlaceableObject> _placeableObject;  // the building being dragged
    int _placeablePointerId = -1;                    // the finger that drags it
    bool pointerDownFlag = false;
    double pointerDownTime = 0.0;
    engine::Vector3 _hitPoint;
};

} // namespace game
