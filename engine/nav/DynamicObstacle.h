#pragma once
#include "engine/math/Bounds.h"
#include "engine/scene/Component.h"

namespace engine {

// Blocks the path-finding cells under it while it is active and enabled (a building's footprint,
// the van's obstacles, a living animal). Turning it on or off, moving it or destroying it
// changes the graphs at the start of the next routines phase; a full rescan sees it too.
class DynamicObstacle : public Component {
public:
    // shape: the bounds of a collider on the same object, or a box of its own
    // The world box it blocks now.
    Bounds worldBounds() const;
    Vector3 center() const noexcept { return _center; }
    Vector3 size() const noexcept { return _size; }
    void SetBox(Vector3 center, Vector3 size) {
        _center = center;
        _size = size;
    }
    bool useCollider() const noexcept { return _useCollider; }
    void SetUseCollider(bool value) { _useCollider = value; }

    // engine
    void OnActivate() override;
    void OnDeactivate() override;
    void Reflect(Fields& f) override;

private:
    Vector3 _center;                 // the box in the object's local space, when no collider is used
    Vector3 _size = Vector3::one();
    bool _useCollider = true;        // take the bounds of the first enabled collider on this object
};

} // namespace engine
