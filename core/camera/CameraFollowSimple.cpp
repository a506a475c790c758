/*
 * Copies the chosen axes of a target's position, and its z angle if wanted, onto its own object at
 * each fixed step; without a target the object stays where it is.
 */
#include "core/camera/CameraFollowSimple.h"

#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// std::fmod keeps the sign of its input, so negative results get a full turn added: -30 becomes
// 330, and 725 becomes 5.
float Normalize360(float degrees) {
    float d = std::fmod(degrees, 360.f);
    return d < 0.f ? d + 360.f : d;
}
} // namespace

void CameraFollowSimple::SetTarget(engine::Transform* target) { trTarget = target; }

void CameraFollowSimple::SetLimits(engine::Transform* topLeft, engine::Transform* bottomRight) {
    topLeftlimit = topLeft;
    bottomRightlimit = bottomRight;
}

void CameraFollowSimple::OnFixedUpdate() {
    engine::Transform* target = trTarget.Get();
    if (!target) return;
    const engine::Vector3 own = transform().position(), to = target->position();
    // An axis that is switched off keeps the object's own coordinate.
    transform().SetPosition({followX ? to.x : own.x, followY ? to.y : own.y, own.z});
    if (followRotation) {
        const engine::Vector3 ownAngles = transform().eulerAngles(), targetAngles = target->eulerAngles();
        // Only the z angle comes from the target; x and y are the object's own, brought into the
        // same range.
        transform().SetRotation(engine::Quaternion::Euler(Normalize360(ownAngles.x), Normalize360(ownAngles.y),
                                                          Normalize360(targetAngles.z)));
    }
}

void CameraFollowSimple::Reflect(engine::Fields& f) {
    f("trTarget", trTarget);
    f("followX", followX);
    f("followY", followY);
    f("followRotation", followRotation);
    f("topLeftlimit", topLeftlimit);
    f("bottomRightlimit", bottomRightlimit);
    f("offset", offset);
}

} // namespace game
