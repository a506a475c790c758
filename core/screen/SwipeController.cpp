/*
 * Turns pointer drags into sideways movement in world space. OnBeginDrag stores the grab offsets,
 * OnDrag uses one of them to place the strip or its parent, and OnEndDrag compares the result with
 * the position recorded in OnStart.
 */
#include "core/screen/SwipeController.h"

#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

void SwipeController::OnStart() {
    startPos = transform().position();
    if (engine::Transform* parent = transform().parent()) startPosParent = parent->position();
}

bool SwipeController::PointerWorldX(engine::Vector2 screen, float& x) const {
    const engine::Camera* camera = Camera.Get();
    if (!camera) {
        engine::Log::Warning("SwipeController on " + gameObject().GetName() + " has no camera");
        return false;
    }
    x = camera->ScreenToWorldPoint(screen.x, screen.y, 0.f).x;
    return true;
}

void SwipeController::OnBeginDrag(engine::PointerEventData& eventData) {
    float x = 0.f;
    if (!PointerWorldX(eventData.position, x)) return;
    // Keeps the grabbed point under the pointer: grabbing at world x 5 with the strip at 3 stores
    // 2, so a pointer at 6 puts the strip at 4.
    dragStartOffset = x - transform().position().x;
    if (engine::Transform* parent = transform().parent()) dragStartOffsetParent = x - parent->position().x;
}

void SwipeController::OnDrag(engine::PointerEventData& eventData) {
    float x = 0.f;
    if (!PointerWorldX(eventData.position, x)) return;
    engine::Transform* moved = &transform();
    float offset = dragStartOffset;
    if (MoveParent && transform().parent()) {
        moved = transform().parent();
        offset = dragStartOffsetParent;
    }
    engine::Vector3 p = moved->position();
    p.x = x - offset;
    moved->SetPosition(p);
}

void SwipeController::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    const float dx = transform().position().x - startPos.x;
    // Measured from the OnStart position, not from this drag's beginning. With a limit of 1.5, -2
    // gives -1, while exactly 1.5 gives 0.
    const int direction = dx < -SwipeLimit ? -1 : (dx > SwipeLimit ? 1 : 0);
    OnEndDragHandler.Invoke(this, direction);
}

void SwipeController::Reflect(engine::Fields& f) {
    f("SwipeLimit", SwipeLimit);
    f("Camera", Camera);
    f("MoveParent", MoveParent);
}

} // namespace game
