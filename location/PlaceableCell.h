#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/ITriggerListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Collider;
}

namespace game {

// One footprint cell of a placement ghost: a small trigger that lists what stands on its cell.
// Small resources that may be cleared away do not count, so their cells stay green.
class PlaceableCell : public engine::Component, public engine::ITriggerListener {
public:
    // Nothing stands on the cell and the grid gives its ground.
    bool CanBePlaced() const { return _intersections.empty() && _groundFree; }
    bool HasIntersections() const { return !_intersections.empty(); }
    // The grid cell it covers, set by the grid when it repaints.
    engine::Vector2Int Pos() const { return _pos; }
    void SetPos(engine::Vector2Int pos) { _pos = pos; }
    void SetGroundFree(bool free) { _groundFree = free; }

    // engine::ITriggerListener
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void Reflect(engine::Fields& f) override;

    // Whether a collider is not something a ghost can be blocked by (the ground, or a small
    // resource that may be cleared away).
    static bool IsPassable(const engine::Collider& other);

private:
    void RepaintGhost();

    std::vector<engine::Ref<engine::Collider>> _intersections;
    engine::Vector2Int _pos;
    bool _groundFree = true;
};

} // namespace game
