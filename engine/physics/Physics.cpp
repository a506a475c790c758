/*
 * Answers ray, sweep and overlap queries against the current engine's colliders. Ray and sphere
 * casts share SweepColliders, which filters colliders, tests their bounds and hands each exact hit
 * to a visitor; NearestHit keeps one hit, while RaycastAll collects and sorts them. Overlaps walk
 * the same list with the same filter. Every query is a linear pass over that list, and without a
 * physics world it finds nothing.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

PhysicsWorld* CurrentPhysicsWorld() {
    Engine* e = Engine::CurrentOrNull();
    // Looks the world up without requiring one, so queries made with no engine running end as a
    // miss rather than needing a check in each caller.
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

bool QueryHitsTriggers(const PhysicsWorld& world, QueryTriggerInteraction q) {
    // An explicit Collide wins over the world's setting, which counts only for UseGlobal; other
    // values leave triggers out.
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers);
}

bool QueryWants(const Collider& c, int layerMask, bool triggers) {
    // Contains also checks the range, so a layer outside 0 to 31 matches no mask, not even one
    // with all bits set.
    return (triggers || !c.isTrigger()) && LayerMask(layerMask).Contains(c.layer());
}

bool IsUsableRay(const Ray& ray, float maxDistance) {
    // A unit direction has squared length 1 and passes; a zero direction gives 0 and fails. The
    // 0.5 between them leaves room for rounding.
    return ray.direction.sqrMagnitude() > 0.5f && maxDistance >= 0.f;  // false for NaN too
}

RaycastHit MakeRaycastHit(const shapes::CastHit& h, Collider& c) {
    RaycastHit hit;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = Ref<Collider>(&c);
    hit.transform = Ref<Transform>(&c.transform());
    // The body is found by walking up the parents, so a hit on a child object reports the body
    // that carries it.
    hit.rigidbody = Ref<Rigidbody>(c.attachedRigidbody());
    return hit;
}

// Every hit of a ray (radius 0) or a swept sphere, in collider order.
template <class Visit>
void SweepColliders(const Ray& ray, float radius, float maxDistance, int layerMask, QueryTriggerInteraction q, Visit&& visit) {
    PhysicsWorld* world = CurrentPhysicsWorld();
    if (!world || !IsUsableRay(ray, maxDistance)) return;
    // Settled once before the loop, as the answer is the same for every collider.
    const bool triggers = QueryHitsTriggers(*world, q);
    for (Collider* c : world->colliders()) {
        if (!QueryWants(*c, layerMask, triggers)) continue;
        // Brings a stale shape up to date, so a query sees objects moved since the last one
        // without waiting for a physics step.
        const WorldShape& shape = c->worldShape();
        Bounds reach = shape.bounds;
        // The sphere touches a shape when its centre is still a radius away, so the box grows by
        // that much on each side. With radius 0.5 a box reaching x = 2 is tested up to 2.5;
        // without this, grazing sweeps would be dropped before the exact test.
        reach.extents += Vector3{radius, radius, radius};
        float tEnter = 0.f;
        // A cheap rejection only: tEnter is not used further, and the exact test below decides the
        // hit and its distance.
        if (!shapes::RayBounds(ray, reach, maxDistance, tEnter)) continue;
        shapes::CastHit h;
        const bool hit = radius > 0.f ? shapes::SphereCast(shape, ray, radius, maxDistance, h)
                                      : shapes::Raycast(shape, ray, maxDistance, h);
        if (hit) visit(h, *c);
    }
}

// Returns the closest hit and writes `out` only when there is one, so on a miss the caller's
// RaycastHit keeps its old contents.
bool NearestHit(const Ray& ray, float radius, RaycastHit& out, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    bool found = false;
    float best = 0.f;
    Collider* bestCollider = nullptr;
    shapes::CastHit bestHit;
    // Colliders come in id order, so a strict comparison keeps the smaller id on equal distances.
    SweepColliders(ray, radius, maxDistance, layerMask, q, [&](const shapes::CastHit& h, Collider& c) {
        if (!found || h.distance < best) {
            found = true;
            best = h.distance;
            bestHit = h;
            bestCollider = &c;
        }
    });
    // The full hit is made only for the winner, which spares the parent walk for each candidate
    // that is later beaten.
    if (found) out = MakeRaycastHit(bestHit, *bestCollider);
    return found;
}

// Results keep the order of the world's collider list, not the order of distance. The pointers are
// borrowed from that list and give the caller no ownership.
std::vector<Collider*> OverlappingColliders(const WorldShape& query, int layerMask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    PhysicsWorld* world = CurrentPhysicsWorld();
    if (!world) return out;
    const bool triggers = QueryHitsTriggers(*world, q);
    for (Collider* c : world->colliders()) {
        if (QueryWants(*c, layerMask, triggers) && shapes::Overlaps(c->worldShape(), query)) out.push_back(c);
    }
    return out;
}

} // namespace

// --- rays -----------------------------------------------------------------------------------

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QTI triggers) {
    return NearestHit(ray, 0.f, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QTI triggers) {
    RaycastHit ignored;
    return NearestHit(ray, 0.f, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QTI triggers) {
    return NearestHit(Ray(origin, direction), 0.f, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QTI triggers) {
    std::vector<std::pair<uint64_t, RaycastHit>> hits;
    SweepColliders(ray, 0.f, maxDistance, layerMask, triggers, [&](const shapes::CastHit& h, Collider& c) {
        // The id is stored beside the hit so that the sort can break ties without going back
        // through the collider reference.
        hits.emplace_back(c.GetInstanceID(), MakeRaycastHit(h, c));
    });
    // Nearest first, then smaller id: hits (id 7, 2.0), (id 3, 2.0) and (id 9, 1.5) come out as 9,
    // 3, 7. The first entry thus agrees with what Raycast returns for the same ray.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        if (x.second.distance != y.second.distance) return x.second.distance < y.second.distance;
        return x.first < y.first;
    });
    std::vector<RaycastHit> out;
    out.reserve(hits.size());
    for (auto& [id, hit] : hits) out.push_back(std::move(hit));
    return out;
}

// --- sweeps ---------------------------------------------------------------------------------

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QTI triggers) {
    // Written as a negation so that a NaN radius is refused along with negative ones. Radius 0 is
    // allowed and runs as a plain ray.
    if (!(radius >= 0.f)) return false;
    return NearestHit(ray, radius, hit, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QTI triggers) {
    return SphereCast(Ray(origin, direction), radius, hit, maxDistance, layerMask, triggers);
}

// --- overlaps -------------------------------------------------------------------------------

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask, QTI triggers) {
    // A negative or NaN radius yields an empty list, which CheckSphere in turn reports as false.
    if (!(radius >= 0.f)) return {};
    return OverlappingColliders(WorldShape::Sphere(center, radius), layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QTI triggers) {
    return OverlappingColliders(WorldShape::Box(center, halfExtents, orientation), layerMask, triggers);
}

bool Physics::CheckSphere(Vector3 center, float radius, int layerMask, QTI triggers) {
    // Gathers the full list and asks whether it is empty, so it costs as much as OverlapSphere and
    // follows the same filter rules.
    return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider) { return collider.ClosestPoint(point); }

// --- settings -------------------------------------------------------------------------------

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = CurrentPhysicsWorld();
    // With no physics world the answer is true, although queries themselves then find nothing.
    return world ? world->queriesHitTriggers : true;
}

// Goes through the current engine, not the null-tolerant lookup of the getter, so the value is
// stored in that engine's world and does not carry over to another.
void Physics::SetQueriesHitTriggers(bool value) { Engine::Current().GetSystem<PhysicsWorld>().queriesHitTriggers = value; }

Vector3 Physics::gravity() {
    PhysicsWorld* world = CurrentPhysicsWorld();
    // Without a world this gives 9.81 downward along Y, so callers get a usable vector before
    // physics exists.
    return world ? world->gravity : Vector3{0.f, -9.81f, 0.f};
}

void Physics::SetGravity(Vector3 g) { Engine::Current().GetSystem<PhysicsWorld>().gravity = g; }

} // namespace engine
