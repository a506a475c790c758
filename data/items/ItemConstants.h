#pragma once
#include <string_view>

#include "data/saves/RecordClassNames.h"

namespace game::Constants {

// The item classes that callers list with ItemInventory::GetAllClassItems.
inline constexpr std::string_view ITEM_CLASS_FOOD = RecordClassNames::ItemFood;
inline constexpr std::string_view ITEM_CLASS_SPEEDUP = RecordClassNames::ItemSpeedup;

// Durability of a tool and portions of a food item whose profile says nothing.
inline constexpr int ITEM_TOOL_USING_MAX_LIMIT = 100;
inline constexpr int ITEM_FOOD_USING_MAX_LIMIT = 100;

// A new storage's open slots, and the building whose level picks the stack limits.
inline constexpr int INIT_STORAGE_SLOTS_COUNT = 25;
inline constexpr std::string_view BUILDING_ID_STORAGE = "id-building-storage";

} // namespace game::Constants
