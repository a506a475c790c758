/*
 * Builds small physics scenes for tests and advances their clock. The shape helpers go through
 * Place, which names an object and sets its layer and pose, then attach one collider and return it
 * by reference so a test can keep adjusting or querying it. Queries can follow at once, while
 * motion needs FixedStep. NameOf turns a hit into text for comparisons and failure messages.
 */
#pragma once
#include <string>

#include "TestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"

namespace physicstest {

// A test world with helpers that place colliders in one line each.
struct PhysicsWorldFixture : testsupport::TestWorld {
    engine::GameObject& Place(const std::string& name, engine::Vector3 position, int layer = 0,
                              engine::Quaternion rotation = {}) {
        auto& o = Create(name);
        o.SetLayer(layer);
        o.transform().SetPositionAndRotation(position, rotation);
        return o;
    }
    // The size is the full edge length, not half of it: size 1 at y 0.5 spans y 0 to 1.
    engine::BoxCollider& Box(const std::string& name, engine::Vector3 position, engine::Vector3 size, int layer = 0,
                             bool trigger = false, engine::Quaternion rotation = {}) {
        auto* c = Place(name, position, layer, rotation).AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return *c;
    }
    engine::SphereCollider& Sphere(const std::string& name, engine::Vector3 position, float radius, int layer = 0,
                                   bool trigger = false) {
        auto* c = Place(name, position, layer).AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return *c;
    }
    // The height includes both round caps, so radius 0.5 and height 2 centred at y 1 reach from y
    // 0 to 2. Direction 1 stands the capsule along Y and 2 lays it along Z.
    engine::CapsuleCollider& Capsule(const std::string& name, engine::Vector3 position, float radius, float height,
                                     int direction = 1, int layer = 0, bool trigger = false) {
        auto* c = Place(name, position, layer).AddComponent<engine::CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(direction);
        c->SetIsTrigger(trigger);
        return *c;
    }
    engine::PhysicsWorld& physics() { return engine().GetSystem<engine::PhysicsWorld>(); }
    // Runs frames until at least one fixed step has run (a 1/64 s frame does not always hold one).
    void FixedStep(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Only a change in fixedTime ends the wait, so a frame that runs several fixed steps
            // still counts once.
            const double before = engine().time().fixedTime;
            while (engine().time().fixedTime == before) Step();
        }
    }
};

// A miss leaves no collider to ask, so it gets a printable placeholder.
inline std::string NameOf(const engine::RaycastHit& hit) {
    return hit.collider ? hit.collider->gameObject().GetName() : std::string("<none>");
}

} // namespace physicstest
