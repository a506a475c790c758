#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// How a camp resource is worked; the tool it needs follows from it
// (ProfileHelper::GetEquipmentTypeByMiningType).
enum class MiningType : int32_t {
    TakeFromGround = 0,
    UsingAxe = 1,
    UsingScissors = 2,
    Hunting = 3,
    UsingPick = 4,
};

} // namespace game

template <>
struct engine::EnumNames<game::MiningType> {
    using E = game::MiningType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::TakeFromGround, "TakeFromGround"}, {E::UsingAxe, "UsingAxe"}, {E::UsingScissors, "UsingScissors"},
        {E::Hunting, "Hunting"},               {E::UsingPick, "UsingPick"},
    };
};
