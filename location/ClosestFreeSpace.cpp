/*
 * Finds room for a block on an endless grid and lets the pointer try it out. Each frame the
 * pointer becomes a world point, the point a target corner cell, and a breadth-first search turns
 * that into the nearest free corner. A click then adds the block's cells to the occupied set,
 * which later searches read. Positions are kept as corners, while the block object is placed by
 * its centre.
 */
#include "location/ClosestFreeSpace.h"

#include <cmath>
#include <deque>

#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

bool BlockIsFree(const std::set<ClosestFreeSpace::Cell>& occupied, ClosestFreeSpace::Cell corner,
                 engine::Vector2Int size) {
    for (int i = 0; i < size.x; ++i) {
        for (int j = 0; j < size.y; ++j) {
            if (occupied.count({corner.first + i, corner.second + j})) return false;
        }
    }
    return true;
}

// Floor keeps the rounding even across zero, where a plain cast would cut towards it: 2.5 gives 3,
// -0.5 gives 0 and -1.6 gives -2.
int RoundHalfUp(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

} // namespace

ClosestFreeSpace::ClosestFreeSpace() = default;

void ClosestFreeSpace::Reflect(engine::Fields& f) { f("block", block); }

ClosestFreeSpace::Cell ClosestFreeSpace::TargetCell(engine::Vector3 centre, engine::Vector2Int size) {
    // Half the size leads from centre to corner: a 3 by 2 block centred at (5, 5) gives 3.5 and 4,
    // so cell (4, 4).
    return {RoundHalfUp(centre.x - static_cast<float>(size.x) / 2.f), RoundHalfUp(centre.y - static_cast<float>(size.y) / 2.f)};
}

ClosestFreeSpace::Cell ClosestFreeSpace::FindFreePlace(const std::set<Cell>& occupied, Cell target,
                                                       engine::Vector2Int size) {
    // The order settles ties: for a single-cell block with only (0, 0) taken, target (0, 0) yields
    // (1, 1).
    static const Cell kSteps[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    // Breadth first; a cell is marked when it is queued, which finds the same first free cell as
    // marking it when it is taken out, without queueing it twice. The occupied cells are finite,
    // so the search ends.
    std::deque<Cell> queue{target};
    std::set<Cell> visited{target};
    while (!queue.empty()) {
        const Cell cell = queue.front();
        queue.pop_front();
        if (BlockIsFree(occupied, cell, size)) return cell;
        for (const Cell& step : kSteps) {
            const Cell next{cell.first + step.first, cell.second + step.second};
            if (visited.insert(next).second) queue.push_back(next);
        }
    }
    return target;   // not reached
}

void ClosestFreeSpace::UpdateTarget(engine::Vector3 worldPoint) {
    const Cell target = TargetCell(worldPoint, blockSize);
    targetPos = {static_cast<float>(target.first), static_cast<float>(target.second), 0.f};
    const Cell put = FindFreePlace(map, target, blockSize);
    putPos = {static_cast<float>(put.first), static_cast<float>(put.second), 0.f};
}

void ClosestFreeSpace::PutBlock() {
    // putPos holds whole numbers written by UpdateTarget, so the casts lose nothing.
    const Cell corner{static_cast<int>(putPos.x), static_cast<int>(putPos.y)};
    for (int i = 0; i < blockSize.x; ++i) {
        for (int j = 0; j < blockSize.y; ++j) map.insert({corner.first + i, corner.second + j});
    }
    const engine::Vector3 centre = putPos + engine::Vector3{static_cast<float>(blockSize.x) / 2.f,
                                                            static_cast<float>(blockSize.y) / 2.f, 0.f};
    if (block) {
        engine::Placement at;
        at.position = centre;
        // The copy is made before the block is resized and recoloured below, so it keeps the look
        // it was placed with.
        engine::Instantiate(*block, at);
    }
    // The next block: a new size and colour.
    engine::Random& random = engine::Random::Shared();
    blockSize = {random.Range(1, 4), random.Range(1, 4)};
    if (block) {
        block->transform().SetLocalScale({static_cast<float>(blockSize.x), static_cast<float>(blockSize.y), 1.f});
        if (auto* sprite = block->GetComponent<engine::SpriteRenderer>()) {
            sprite->SetColor({random.value(), random.value(), random.value(), 1.f});
        }
    }
}

void ClosestFreeSpace::OnUpdate() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 mouse = engine::Input::mousePosition();
    // The plane z = 0 seen by the camera.
    const float depth = std::fabs(camera->transform().position().z);
    engine::Vector3 world = camera->ScreenToWorldPoint(mouse.x, mouse.y, depth);
    // Only x and y matter to the search; z just sets the depth at which the block is held.
    world.z = -1.f;
    if (block) block->transform().SetPosition(world);
    UpdateTarget(world);
    // The click comes after UpdateTarget, so the block lands at the place found for this frame's
    // pointer.
    if (engine::Input::GetMouseButtonDown(0)) PutBlock();
}

} // namespace game
