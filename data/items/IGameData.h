#pragma once
#include "engine/async/Result.h"
#include "engine/async/Task.h"

namespace game {

// The read-only design tables. Only loading is declared so far; the lookups join with the tables.
class IGameData {
public:
    virtual ~IGameData() = default;

    // Prepares the tables for lookups; the player service awaits it before reading the profile.
    virtual engine::Task<engine::Result<void>> Load() = 0;
};

} // namespace game
