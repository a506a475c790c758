#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/items/DesignItems.h"

namespace game {

class BuildingProfile;
class ItemProfile;

// One building level that becomes available at a player level.
class UnlockBuildingInfo {
public:
    UnlockBuildingInfo(const game::BuildingProfile* profile, int level) : _buildingProfile(profile), _buildingLevel(level) {}

    const game::BuildingProfile* BuildingProfile() const { return _buildingProfile; }   // shared design record
    int BuildingLevel() const { return _buildingLevel; }   // the 0-based level row of that building

private:
    const game::BuildingProfile* _buildingProfile = nullptr;
    int _buildingLevel = 0;
};

// One player level of the level table: the experience it takes, and what reaching it grants and
// unlocks.
class LevelInfo {
public:
    // The cells of one line of the authors' level table.
    enum class SourceTableColumn {
        LevelIndex = 0,
        ExpLimit = 1,
        UnlockBuildings = 2,
        RewardItems = 3,
        AddOrderSlots = 4,
        AddUnits = 5,
    };

    LevelInfo() = default;
    // Level and experience limit only; no slots, units, rewards or unlocks.
    LevelInfo(int lvl, int exp) : _level(lvl), _expLimit(exp) {}
    // A copy of `levelInfo` under another level number: the lists are new, their entries the same.
    LevelInfo(int lvl, const LevelInfo& levelInfo);
    // A row from a line of the authors' table. Buildings and items are looked up by id in the
    // lists (unknown ones are logged and skipped); none (logged) when a number cell is not an
    // integer: the line is a fault of the table.
    static std::optional<LevelInfo> FromTableLine(std::span<const std::string> values,
                                                  std::span<const BuildingProfile* const> buildings,
                                                  std::span<ItemProfile* const> items);

    // design record
    int Level() const { return _level; }
    int ExpLimit() const { return _expLimit; }
    int OrderSlots() const { return _orderSlots; }   // order slots added on reaching this level
    int Units() const { return _units; }             // characters added on reaching this level
    const DesignItems& Reward() const { return _reward; }
    const std::vector<UnlockBuildingInfo>& UnlockBuildings() const { return _unlockBuildings; }

    // filled by the design-data loader
    void SetLevel(int value) { _level = value; }
    void SetExpLimit(int value) { _expLimit = value; }
    void SetOrderSlots(int value) { _orderSlots = value; }
    void SetUnits(int value) { _units = value; }
    void SetReward(DesignItems value) { _reward = std::move(value); }
    void SetUnlockBuildings(std::vector<UnlockBuildingInfo> value) { _unlockBuildings = std::move(value); }

private:
    // The unlock and reward cells of a table line; false when an amount or level is not an integer.
    bool SetupMore(std::span<const std::string> values, std::span<const BuildingProfile* const> buildings,
                   std::span<ItemProfile* const> items);

    int _level = 0;
    int _expLimit = 0;
    int _orderSlots = 0;
    int _units = 0;
    DesignItems _reward;
    std::vector<UnlockBuildingInfo> _unlockBuildings;
};

// The player-level table: row i holds level i + 1.
class LevelsProfile {
public:
    const std::vector<LevelInfo>& LevelInfos() const { return _levelInfos; }

    void ClearLevels() { _levelInfos.clear(); }
    void AddLevel(LevelInfo newLevel) { _levelInfos.push_back(std::move(newLevel)); }

private:
    std::vector<LevelInfo> _levelInfos;
};

} // namespace game
