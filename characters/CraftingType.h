#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// Which crafting animation and prop a workshop's workers use; None means no crafting look.
enum class CraftingType {
    None = -1,
    General = 0,
    Weaving = 1,
    Armory = 2,
    CuttingMeat = 3,
};

inline constexpr int kCraftingTypeCount = 4;

} // namespace game

template <>
struct engine::EnumNames<game::CraftingType> {
    using E = game::CraftingType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::None, "None"},       {E::General, "General"},         {E::Weaving, "Weaving"},
        {E::Armory, "Armory"},   {E::CuttingMeat, "CuttingMeat"},
    };
};
