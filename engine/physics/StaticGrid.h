#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"

namespace engine {

// A uniform grid over the bounds of colliders that do not move on their own, so a moving body
// only tests the few it could touch. Items too big for the grid sit in a list every query sees.
class StaticGrid {
public:
    void Clear();
    // Items are indices chosen by the caller, with their world bounds.
    void Build(const std::vector<std::pair<uint32_t, Bounds>>& items);
    // Every item whose cells meet the region (a superset of the overlapping ones), each once.
    void Query(const Bounds& region, std::vector<uint32_t>& out) const;
    float cellSize() const noexcept { return _cell; }
    size_t itemCount() const noexcept { return _itemCount; }

private:
    static constexpr int kMaxCellsPerItem = 64;
    static constexpr int64_t kMaxCellsPerQuery = 4096;
    bool CellRange(const Bounds& b, int64_t lo[3], int64_t hi[3]) const;
    static uint64_t Key(int64_t x, int64_t y, int64_t z);

    float _cell = 1.f;
    size_t _itemCount = 0;
    uint32_t _maxItem = 0;
    std::unordered_map<uint64_t, std::vector<uint32_t>> _cells;
    std::vector<uint32_t> _oversize;
    std::vector<uint32_t> _all;
    mutable std::vector<uint32_t> _stamp;   // per item: the query that last reported it
    mutable uint32_t _queryId = 0;
};

} // namespace engine
