/*
 * Decides whether a position stands on allowed ground with a short ray down and, on a miss,
 * searches the boxes for the closest point. A hit is stored in prevValidPos, so a later miss
 * depends on earlier calls.
 */
#include "core/camera/CameraBounderSetBoxColliders.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

engine::Vector3 CameraBounderSetBoxColliders::GetBoundedPosition(engine::Vector3 inPos, bool useBounds) {
    return useBounds ? GetNearestPos(inPos) : inPos;
}

engine::Vector3 CameraBounderSetBoxColliders::GetNearestPos(engine::Vector3 inPos) {
    engine::RaycastHit hit;
    // The ray starts 1 above the position and is 2 long: for y = 0 it finds ground between 1 and
    // -1.
    if (engine::Physics::Raycast(inPos + engine::Vector3(0.f, 1.f, 0.f), engine::Vector3::down(), hit, 2.f,
                                 bounderMask)) {
        prevValidPos = inPos;
        return inPos;
    }
    // The flag limits the child search to one run, even when it finds no boxes.
    if (boxColliders.empty() && !_boxesLookedUp) {
        _boxesLookedUp = true;
        for (auto* box : gameObject().GetComponentsInChildren<engine::BoxCollider>()) boxColliders.emplace_back(box);
    }
    float bestDistance = 10000000.f;
    engine::Vector3 best = prevValidPos;
    for (auto& box : boxColliders) {
        if (!box) continue;
        const engine::Vector3 p = box->ClosestPoint(inPos);
        const float d = engine::Vector3::Distance(p, inPos);
        if (d < bestDistance) {  // the first of equal distances wins
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void CameraBounderSetBoxColliders::Reflect(engine::Fields& f) {
    f("bounderMask", bounderMask);
    f("boxColliders", boxColliders);
}

} // namespace game
