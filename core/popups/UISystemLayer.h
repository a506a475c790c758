#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// The UI layers of a stage: containers under the stage's UI root, drawn in child order.
enum class UISystemLayer : int {
    Unknown = -1,  // no layer
    Layer1 = 0,
    Layer2 = 1,
    Layer3 = 2,
    Layer4 = 3,
    Layer5 = 4,
};

} // namespace game

template <>
struct engine::EnumNames<game::UISystemLayer> {
    using L = game::UISystemLayer;
    static constexpr engine::EnumEntry<L> entries[] = {
        {L::Unknown, "Unknown"}, {L::Layer1, "Layer1"}, {L::Layer2, "Layer2"},
        {L::Layer3, "Layer3"},   {L::Layer4, "Layer4"}, {L::Layer5, "Layer5"},
    };
};
