#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"

namespace engine {

// The graphics preset the scene is drawn with: how much of its small scattered detail shows.
// The game sets the level (the player's choice); detail containers follow it at their next frame.
class QualitySettings final : public EngineSystem {
public:
    static constexpr int kLevels = 3;
    static constexpr std::array<std::string_view, kLevels> kNames{"Low", "Medium", "High"};

    // The settings of the current engine (made on first use, at the highest level).
    static QualitySettings& Current();

    int level() const { return _level; }
    // Clamped to the levels there are.
    void SetLevel(int level);
    // Counts the changes, so a follower can tell it has one to apply.
    uint64_t changes() const { return _changes; }

private:
    int _level = kLevels - 1;
    uint64_t _changes = 0;
};

// A container of scattered detail (grass tufts, pebbles) that shows a share of its children by
// the graphics preset: `shares` holds, per level, the part drawn, spread evenly over the children
// (0: none, 0.5: every second one, 1: all). The children carry no game logic, so hiding them
// only takes their drawing away.
class DetailByQuality : public Component {
public:
    std::vector<float> shares{0.f, 0.5f, 1.f};

    // Shows or hides each child for the current level now.
    void Apply();
    // Whether child `index` is drawn at that share.
    static bool Shown(size_t index, float share);

    // engine: applies again when the level changes or children come and go
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    uint64_t _appliedChanges = ~uint64_t{0};
    size_t _appliedChildren = 0;
    uint64_t _appliedLastChild = 0;
};

} // namespace engine
