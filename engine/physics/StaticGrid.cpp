/*
 * Hashes item bounds into uniform cells so that a region query visits only nearby cells. Build
 * discards the old contents, picks a cell size from the items, then files each item under its
 * cells or in the oversize list. Query appends candidates to the caller's vector, using per-item
 * stamps to drop repeats, and falls back to the full item list when the region is infinite or too
 * large.
 */
#include "engine/physics/StaticGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr int64_t kGridIndexLimit = (int64_t{1} << 20) - 1;

// In double: a huge range would overflow a product of integers.
double CellCount(const int64_t lo[3], const int64_t hi[3]) {
    return static_cast<double>(hi[0] - lo[0] + 1) * static_cast<double>(hi[1] - lo[1] + 1) *
           static_cast<double>(hi[2] - lo[2] + 1);
}
} // namespace

void StaticGrid::Clear() {
    _cells.clear();
    _oversize.clear();
    _all.clear();
    _itemCount = 0;
    _maxItem = 0;
}

uint64_t StaticGrid::Key(int64_t x, int64_t y, int64_t z) {
    // Adding 2^20 maps the clamped range to 1..2^21-1, so each coordinate fits 21 bits and the
    // three never mix in the key.
    auto part = [](int64_t v) { return static_cast<uint64_t>(v + kGridIndexLimit + 1) & 0x1FFFFFu; };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

bool StaticGrid::CellRange(const Bounds& b, int64_t lo[3], int64_t hi[3]) const {
    const Vector3 mn = b.min(), mx = b.max();
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(mn[i]) || !std::isfinite(mx[i])) return false;
        auto cell = [&](float v) {
            double c = std::floor(static_cast<double>(v) / _cell);
            // Clamping comes before the cast because converting an out-of-range double to an
            // integer is undefined. It keeps order, so far-off bounds that overlap still share an
            // edge cell.
            return static_cast<int64_t>(std::clamp(c, -static_cast<double>(kGridIndexLimit),
                                                   static_cast<double>(kGridIndexLimit)));
        };
        lo[i] = cell(mn[i]);
        hi[i] = cell(mx[i]);
    }
    return true;
}

void StaticGrid::Build(const std::vector<std::pair<uint32_t, Bounds>>& items) {
    Clear();
    _itemCount = items.size();
    if (items.empty()) return;
    // Cells twice the typical item: most items then cover one to eight cells.
    std::vector<float> sizes;
    sizes.reserve(items.size());
    for (const auto& [index, b] : items) {
        Vector3 s = b.size();
        float m = std::max({s.x, s.y, s.z});
        sizes.push_back(std::isfinite(m) ? m : 0.f);
    }
    std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
    // The median keeps a few huge items from inflating the cells: sizes 1, 1 and 40 give a cell of
    // 2. The lower limit also keeps the divisor above zero when every size is 0.
    _cell = std::clamp(sizes[sizes.size() / 2] * 2.f, 0.25f, 1000.f);

    for (const auto& [index, b] : items) {
        _all.push_back(index);
        _maxItem = std::max(_maxItem, index);
        int64_t lo[3], hi[3];
        if (!CellRange(b, lo, hi)) {
            _oversize.push_back(index);
            continue;
        }
        if (CellCount(lo, hi) > kMaxCellsPerItem) {
            _oversize.push_back(index);
            continue;
        }
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z) _cells[Key(x, y, z)].push_back(index);
    }
    // Stamps are indexed by the caller's item number, so the array spans the largest number, not
    // the item count.
    _stamp.assign(static_cast<size_t>(_maxItem) + 1, 0);
    _queryId = 0;
}

void StaticGrid::Query(const Bounds& region, std::vector<uint32_t>& out) const {
    if (_all.empty()) return;
    int64_t lo[3], hi[3];
    const bool finite = CellRange(region, lo, hi);
    if (!finite || CellCount(lo, hi) > static_cast<double>(kMaxCellsPerQuery)) {
        out.insert(out.end(), _all.begin(), _all.end());
        return;
    }
    // On wrap-around, old stamps could equal a new id and hide items, so all are zeroed and 0
    // stays reserved for "not reported".
    if (++_queryId == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0);
        _queryId = 1;
    }
    auto report = [&](uint32_t index) {
        if (_stamp[index] == _queryId) return;
        _stamp[index] = _queryId;
        out.push_back(index);
    };
    for (uint32_t index : _oversize) report(index);
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
        for (int64_t y = lo[1]; y <= hi[1]; ++y)
            for (int64_t z = lo[2]; z <= hi[2]; ++z) {
                auto it = _cells.find(Key(x, y, z));
                if (it == _cells.end()) continue;
                for (uint32_t index : it->second) report(index);
            }
}

} // namespace engine
