#pragma once
#include <span>
#include <string_view>

#include "core/Constants.h"

namespace game {

// The class names written in the "Class" field of item, order and stage records. They are fixed
// texts of the save format, whatever the C++ types are called.
namespace RecordClassNames {

inline constexpr std::string_view Item = "Scripts.Data.Items.Item";
inline constexpr std::string_view ItemTool = "Scripts.Data.Items.ItemTool";
inline constexpr std::string_view ItemSpeedup = Constants::ITEM_CLASS_SPEEDUP;
inline constexpr std::string_view ItemFood = Constants::ITEM_CLASS_FOOD;

inline constexpr std::string_view Order2Mining = "Scripts.Common.Data.Orders.Order2Mining";
inline constexpr std::string_view Order2Building = "Scripts.Common.Data.Orders.Order2Building";
inline constexpr std::string_view Order2BuildingUpgrade = "Scripts.Common.Data.Orders.Order2BuildingUpgrade";
inline constexpr std::string_view Order2Crafting = "Scripts.Common.Data.Orders.Order2Crafting";
inline constexpr std::string_view Order2CustomAnimation = "Scripts.Common.Data.Orders.Order2CustomAnimation";
inline constexpr std::string_view Order2VanUpgrade = "Scripts.Common.Data.Orders.Order2VanUpgrade";

inline constexpr std::string_view Order2StageMoveToTarget = "Scripts.Common.Data.Orders.Order2StageMoveToTarget";
inline constexpr std::string_view Order2StageReturnToStorage = "Scripts.Common.Data.Orders.Order2StageReturnToStorage";
inline constexpr std::string_view Order2StageMining = "Scripts.Common.Data.Orders.Order2StageMining";
inline constexpr std::string_view Order2StageBuilding = "Scripts.Common.Data.Orders.Order2StageBuilding";
inline constexpr std::string_view Order2StageBuildingUpgrade = "Scripts.Common.Data.Orders.Order2StageBuildingUpgrade";
inline constexpr std::string_view Order2StageCrafting = "Scripts.Common.Data.Orders.Order2StageCrafting";
inline constexpr std::string_view Order2StageCustomAnimation = "Scripts.Common.Data.Orders.Order2StageCustomAnimation";

inline constexpr std::string_view kItemClasses[] = {Item, ItemTool, ItemSpeedup, ItemFood};
// Indexed by Order2Type (Mining 0 ... VanUpgrade 5).
inline constexpr std::string_view kOrderClasses[] = {Order2Mining,   Order2Building,        Order2BuildingUpgrade,
                                                     Order2Crafting, Order2CustomAnimation, Order2VanUpgrade};
inline constexpr std::string_view kStageClasses[] = {Order2StageMoveToTarget, Order2StageReturnToStorage,
                                                     Order2StageMining,       Order2StageBuilding,
                                                     Order2StageBuildingUpgrade, Order2StageCrafting,
                                                     Order2StageCustomAnimation};

// True when `name` is one of `known`, or empty (an empty class is a record that holds nothing).
constexpr bool IsKnownOrEmpty(std::string_view name, std::span<const std::string_view> known) {
    if (name.empty()) return true;
    for (std::string_view k : known) {
        if (k == name) return true;
    }
    return false;
}

} // namespace RecordClassNames
} // namespace game
