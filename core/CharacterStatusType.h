#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// The bubbles a camp character can show over its head; the number indexes the status icons.
enum class CharacterStatusType {
    Hungry = 0,
    FullStorage = 1,
    NoTool = 2,
    Wounded = 3,
};

} // namespace game

template <>
struct engine::EnumNames<game::CharacterStatusType> {
    using E = game::CharacterStatusType;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::Hungry, "Hungry"}, {E::FullStorage, "FullStorage"}, {E::NoTool, "NoTool"}, {E::Wounded, "Wounded"}};
};
