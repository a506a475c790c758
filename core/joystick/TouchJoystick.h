#pragma once
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace game {

// An on-screen stick: the knob follows the finger within `radius` of the stick's centre and the
// stick reports where it points, plus a fire button.
class TouchJoystick : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    // The change of direction of each drag step (not the direction itself).
    engine::Event<engine::Vector2> OnChangeAxis;
    engine::Event<> OnShootingNow;

    // what readers take
    engine::Vector2 Direction;              // unit length, or zero with the knob on the centre
    engine::Vector2 DirectionNoNormalized;  // the knob's offset in radii
    bool Shooting = false;
    bool TouchingNow = false;

    // the fire button
    void OnPressedShootingButton(bool down) { Shooting = down; }
    void OnPressedDownShooting();
    void OnPressedUpShooting() { Shooting = false; }

    // pointer handlers
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

    float radius = 1.3f;  // world units

private:
    void UpdateOutput();
    engine::Vector3 PointerWorld(engine::Vector2 screen) const;

    engine::Ref<engine::GameObject> handle;  // the knob
    engine::Ref<engine::Camera> camera;
};

} // namespace game
