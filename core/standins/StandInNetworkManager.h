#pragma once
#include "data/saves/INetworkManager.h"
#include "engine/scene/Component.h"

namespace game {

// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInNetworkManager : public engine::Component, public INetworkManager {};

} // namespace game
