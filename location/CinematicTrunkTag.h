#pragma once
#include "engine/scene/Component.h"

namespace game {

// Marks one of the story's hostile trunks, so a hint can point at it.
class CinematicTrunkTag : public engine::Component {};

} // namespace game
