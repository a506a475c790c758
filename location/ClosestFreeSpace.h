#pragma once
#include <set>
#include <utility>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
}

namespace game {

// A grid tool for trying out placement: a block follows the pointer, the free place nearest to it
// is found, and a click stacks a copy there and draws the next block's size (1 to 3 cells a side).
class ClosestFreeSpace : public engine::Component {
public:
    using Cell = std::pair<int, int>;

    ClosestFreeSpace();

    // The left-lower cell nearest to `target` (by diagonal steps, in the order of `direction`)
    // where a block of `size` covers no cell of `occupied`. Only cells of the target's parity
    // (x + y even or odd) are reached.
    static Cell FindFreePlace(const std::set<Cell>& occupied, Cell target, engine::Vector2Int size);

    // The left-lower corner under a block of that size centred at `centre`, to whole cells.
    static Cell TargetCell(engine::Vector3 centre, engine::Vector2Int size);

    // Occupies the block's cells at `putPos` and places a copy of the block there.
    void PutBlock();

    const std::set<Cell>& Map() const { return map; }
    engine::Vector3 TargetPos() const { return targetPos; }
    engine::Vector3 PutPos() const { return putPos; }
    engine::Vector2Int BlockSize() const { return blockSize; }
    void SetBlockSize(engine::Vector2Int size) { blockSize = size; }
    // Moves the target to a world point and finds the free place for it.
    void UpdateTarget(engine::Vector3 worldPoint);

    // engine
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::GameObject> block;
    engine::Vector2Int blockSize{1, 1};
    engine::Vector3 targetPos;
    engine::Vector3 putPos;
    std::set<Cell> map;
};

} // namespace game
