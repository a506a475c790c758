#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

// Keeps a UI element over a world object on screen, a little lower the farther the camera is
// from the ground in front of it. When the object or the camera goes, the element goes too (and
// with it the popup it belongs to).
class UIFollowToWorldObject : public engine::Component {
public:
    // Zoomed out by this many world units, the element sits one UI unit lower.
    static constexpr float kDistancePerUnitDrop = 15.f;

    // set-up: uiCam is none for a screen-space UI; the element is placed at once
    void Setup(engine::Ref<engine::Camera> wCam, engine::Ref<engine::Camera> uiCam, engine::Ref<engine::Transform> trObj,
               engine::Vector2 offset);

    // A bubble the player must tap is kept wholly inside its parent's rect (the screen): pushed
    // in from an edge rather than following its object out. Off by default: a title or a marker
    // leaves the screen with its object.
    void SetKeepInside(bool keep);
    bool keepsInside() const { return _keepInside; }

    // engine
    void OnLateUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    // False when the followed object or the camera is gone (the element is then destroyed).
    bool Place();
    // Moves the element so that every graphic it shows lies inside the parent's rect.
    void PushInside();

    engine::Ref<engine::Camera> wCam;
    engine::Ref<engine::Camera> uiCam;
    engine::Ref<engine::Transform> trObj;
    engine::Vector2 offset;
    engine::Ref<engine::RectTransform> parentRT;
    engine::Ref<engine::RectTransform> myRT;
    bool bordersConsidered = false;  // kept for the scene data; nothing reads it
    bool _following = false;         // set up (or given a target in the data): from then on a lost target ends it
    bool _keepInside = false;
};

} // namespace game
