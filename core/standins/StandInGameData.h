#pragma once
#include "data/items/IGameData.h"
#include "engine/scene/Component.h"

namespace game {

// No tables yet: loading succeeds at once.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInGameData : public engine::Component, public IGameData {
public:
    engine::Task<engine::Result<void>> Load() override;
};

} // namespace game
