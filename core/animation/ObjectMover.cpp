/*
 * Slides an object along a line with a coroutine that sets a new position frame by frame, after
 * turning the object once if asked.
 */
#include "core/animation/ObjectMover.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

void ObjectMover::MoveNow(engine::Vector3 from, engine::Vector3 to, float speed, std::function<void()> OnOver) {
    if (rotateToMoveDirection) {
        // Height is ignored: a move along +x gives yaw 0 and one along +z gives -90.
        const float yaw = -std::atan2(to.z - from.z, to.x - from.x) * engine::Mathf::Rad2Deg;
        transform().SetRotation(engine::Quaternion::Euler(0.f, yaw, 0.f));
    }
    // Speed multiplies here, so a larger value is slower: 4 units at 0.5 take 2 seconds.
    const float duration = engine::Vector3::Distance(from, to) * speed;
    StartRoutine(MoveRoutine(engine::Ref<ObjectMover>(this), from, to, duration, std::move(OnOver)));
}

engine::Task<void> ObjectMover::MoveRoutine(engine::Ref<ObjectMover> self, engine::Vector3 from, engine::Vector3 to,
                                            float duration, std::function<void()> onOver) {
    float t = 0.f;
    while (duration > t) {
        // The component may go during the frame wait, so this comes before `self` is used; leaving
        // here skips the callback too.
        if (!self) co_return;
        self->transform().SetPosition(from + (to - from) * engine::Mathf::Clamp01(t / duration));
        t += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    if (onOver) onOver();
}

void ObjectMover::Reflect(engine::Fields& f) { f("rotateToMoveDirection", rotateToMoveDirection); }

} // namespace game
