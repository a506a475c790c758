#pragma once
#include "core/IDLCSystem.h"
#include "engine/scene/Component.h"

namespace game {

// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInDLCSystem : public engine::Component, public IDLCSystem {};

} // namespace game
