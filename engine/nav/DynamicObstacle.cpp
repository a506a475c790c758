#include "engine/nav/DynamicObstacle.h"

#include "engine/nav/PathfindingSystem.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {

Bounds DynamicObstacle::worldBounds() const {
    if (_useCollider) {
        // Asked every frame for every obstacle: a plain walk over the components, no list made.
        const GameObject& o = gameObject();
        for (size_t i = 0; i < o.componentCount(); ++i) {
            const auto* c = dynamic_cast<const Collider*>(o.GetComponentAt(i));
            if (c && c->enabled()) return c->bounds();
        }
    }
    // The local box through the object's matrix: the world box around its eight corners.
    const Vector3 h = _size * 0.5f;
    const Transform& t = transform();
    Vector3 lo, hi;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        const Vector3 p = t.TransformPoint(_center + corner);
        lo = i == 0 ? p : Vector3::Min(lo, p);
        hi = i == 0 ? p : Vector3::Max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

void DynamicObstacle::OnActivate() { scene().engine().GetSystem<PathfindingSystem>().AddObstacle(*this); }

void DynamicObstacle::OnDeactivate() {
    if (auto* system = scene().engine().FindSystem<PathfindingSystem>()) system->RemoveObstacle(*this);
}

void DynamicObstacle::Reflect(Fields& f) {
    f("_center", _center);
    f("_size", _size);
    f("_useCollider", _useCollider);
}

} // namespace engine
