/*
 * Polls the mouse each frame, remembers where a press began and raises one event when the scaled
 * horizontal distance passes the threshold.
 */
#include "core/screen/InputSwipeController.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

void InputSwipeController::OnStart() {
    startPos = transform().position();
    if (engine::Transform* parent = transform().parent()) startPosParent = parent->position();
}

void InputSwipeController::OnUpdate() {
    const float pointerX = engine::Input::mousePosition().x;
    // Scaled against 96 dots per inch: 3 pixels at 192 dpi give 6. It is zero on the frame of the
    // press.
    const float d = pressedNow ? (pointerX - dragStartOffset) * engine::Screen::dpi() / 96.f : 0.f;
    if (!pressedNow && engine::Input::GetMouseButtonDown(0)) {
        pressedNow = true;
        dragStartOffset = pointerX;
    }
    // Disarmed before the event, so one press reports one swipe.
    if (pressedNow && std::fabs(d) > kThreshold) {
        pressedNow = false;
        OnEndDragHandler.Invoke(this, d >= 0.f ? 1 : -1);
    }
}

void InputSwipeController::Reflect(engine::Fields& f) {
    f("SwipeLimit", SwipeLimit);
    f("Camera", Camera);
    f("MoveParent", MoveParent);
}

} // namespace game
