#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// The kinds of work order; saved in order records as the number.
enum class Order2Type {
    Mining = 0,
    Building = 1,
    UpgradeBuilding = 2,
    Crafting = 3,
    CustomAnimation = 4,
    VanUpgrade = 5,
};

} // namespace game

template <>
struct engine::EnumNames<game::Order2Type> {
    using E = game::Order2Type;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Mining, "Mining"},       {E::Building, "Building"},           {E::UpgradeBuilding, "UpgradeBuilding"},
        {E::Crafting, "Crafting"},   {E::CustomAnimation, "CustomAnimation"}, {E::VanUpgrade, "VanUpgrade"},
    };
};
