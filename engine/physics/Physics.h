#pragma once
#include <limits>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Ref.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders: as the engine's setting says, never, or always.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.f;
    Ref<Collider> collider;
    Ref<Transform> transform;   // the collider's object
    Ref<Rigidbody> rigidbody;   // the collider's body, when it has one
};

// Queries against the colliders of the current engine. Results that list several colliders come
// ordered by distance and then by instance id (overlaps by instance id), so runs replay alike.
// A ray or sweep that starts inside a collider does not report it.
class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 1 << LayerMask::kIgnoreRaycast;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    using QTI = QueryTriggerInteraction;

    // rays
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                        QTI triggers = QTI::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);

    // sweeps
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = DefaultRaycastLayers, QTI triggers = QTI::UseGlobal);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QTI triggers = QTI::UseGlobal);

    // overlaps (colliders are valid for the current call only; keep a Ref to hold one)
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int layerMask = AllLayers,
                                                QTI triggers = QTI::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(),
                                             int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static bool CheckSphere(Vector3 center, float radius, int layerMask = AllLayers, QTI triggers = QTI::UseGlobal);
    static Vector3 ClosestPoint(Vector3 point, const Collider& collider);

    // settings of the current engine
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static Vector3 gravity();
    static void SetGravity(Vector3 g);
};

} // namespace engine
