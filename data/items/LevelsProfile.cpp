/*
 * Turns one line of the level table into a LevelInfo. FromTableLine reads the number cells, then
 * SetupMore reads the two list cells and resolves their ids against the building and item lists. A
 * malformed number or list rejects the whole line, whereas an unknown id costs only its own entry.
 * Rows keep plain pointers to the building profiles, so those must outlive them.
 */
#include "data/items/LevelsProfile.h"

#include "core/Converter.h"
#include "data/items/BuildingProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "engine/platform/Log.h"
#include "engine/text/Numbers.h"

namespace game {

namespace {

// A linear search in which null entries are skipped and the first of several equal ids wins. T may
// itself be const, which lets one template serve both the const building list and the non-const
// item list.
template <class T>
const T* FindLevelEntry(std::span<T* const> list, std::string_view id) {
    for (const T* entry : list) {
        if (entry && entry->Id() == id) return entry;
    }
    return nullptr;
}

std::optional<int> StrictLevelInt(std::string_view cell, std::string_view what) {
    std::optional<int> value = engine::ParseInt(cell);
    if (!value) engine::Log::Error("Level table: " + std::string(what) + " '" + std::string(cell) + "' is not an integer");
    return value;
}

// A column past the end of a short line reads as an empty cell. The view points into the caller's
// strings and is valid only as long as they are.
std::string_view Cell(std::span<const std::string> values, LevelInfo::SourceTableColumn column) {
    size_t i = static_cast<size_t>(column);
    return i < values.size() ? std::string_view(values[i]) : std::string_view();
}

} // namespace

// Members are copied one by one because the level number differs; a field added to LevelInfo must
// be added here too, or the copy gets its default.
LevelInfo::LevelInfo(int lvl, const LevelInfo& levelInfo)
    : _level(lvl),
      _expLimit(levelInfo._expLimit),
      _orderSlots(levelInfo._orderSlots),
      _units(levelInfo._units),
      _reward(levelInfo._reward),
      _unlockBuildings(levelInfo._unlockBuildings) {}

std::optional<LevelInfo> LevelInfo::FromTableLine(std::span<const std::string> values,
                                                  std::span<const BuildingProfile* const> buildings,
                                                  std::span<ItemProfile* const> items) {
    using C = SourceTableColumn;
    std::optional<int> level = StrictLevelInt(Cell(values, C::LevelIndex), "level");
    if (!level) return std::nullopt;
    std::optional<int> exp = StrictLevelInt(Cell(values, C::ExpLimit), "experience limit");
    if (!exp) return std::nullopt;
    LevelInfo info(*level, *exp);
    // Order slots and units are optional: a missing or empty cell keeps the 0 from the
    // constructor, but text that is not an integer still rejects the line.
    if (values.size() > static_cast<size_t>(C::AddOrderSlots) && !Cell(values, C::AddOrderSlots).empty()) {
        std::optional<int> slots = StrictLevelInt(Cell(values, C::AddOrderSlots), "order slots");
        if (!slots) return std::nullopt;
        info._orderSlots = *slots;
    }
    if (values.size() > static_cast<size_t>(C::AddUnits) && !Cell(values, C::AddUnits).empty()) {
        std::optional<int> units = StrictLevelInt(Cell(values, C::AddUnits), "units");
        if (!units) return std::nullopt;
        info._units = *units;
    }
    // Entries appended before a failure are dropped with the local row, so the caller never sees a
    // half-filled one.
    if (!info.SetupMore(values, buildings, items)) return std::nullopt;
    return info;
}

bool LevelInfo::SetupMore(std::span<const std::string> values, std::span<const BuildingProfile* const> buildings,
                          std::span<ItemProfile* const> items) {
    using C = SourceTableColumn;
    std::string error;
    if (std::string_view unlocks = Cell(values, C::UnlockBuildings); !unlocks.empty()) {
        auto pairs = Converter::SplitKeyValuesFromLine(unlocks, ';', ':', &error);
        if (!pairs) {
            engine::Log::Error("Level table: the building unlocks cannot be read: " + error);
            return false;
        }
        for (const auto& [id, levelText] : *pairs) {
            // Parsed before the id is looked up, so a bad number rejects the line even when its
            // building is unknown.
            std::optional<int> level = StrictLevelInt(levelText, "building level");
            if (!level) return false;
            const BuildingProfile* profile = FindLevelEntry(buildings, id);
            if (!profile) {
                engine::Log::Error("Cannot find building profile with id - " + id);
                continue;
            }
            // The table counts building levels from 1, the record from 0.
            _unlockBuildings.emplace_back(profile, *level - 1);
        }
    }
    if (std::string_view rewards = Cell(values, C::RewardItems); !rewards.empty()) {
        auto pairs = Converter::SplitKeyValuesFromLine(rewards, ';', ':', &error);
        if (!pairs) {
            engine::Log::Error("Level table: the rewards cannot be read: " + error);
            return false;
        }
        for (const auto& [id, amountText] : *pairs) {
            std::optional<int> amount = StrictLevelInt(amountText, "reward amount");
            if (!amount) return false;
            const ItemProfile* profile = FindLevelEntry(items, id);
            if (!profile) {
                engine::Log::Error("Cannot find item profile with id - " + id);
                continue;
            }
            // The amount goes in as written in the table, with no range check here.
            _reward.push_back(std::make_shared<const Item>(profile, *amount));
        }
    }
    return true;
}

} // namespace game
