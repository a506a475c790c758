#pragma once
#include <string>

#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/scene/Component.h"

namespace game {

// The server copy of the profile, which the game's saves do not use: every request is refused.
// A stand-in: the service's own class replaces it in the scene and in RegisterGameComponents,
// and this file goes.
class StandInRemoteRepository : public engine::Component, public IRepository<ServerPlayer> {
public:
    void Setup() override {}
    engine::Task<RepositoryLoadResult<ServerPlayer>> Load(std::string playerId) override;
    engine::Task<RepositorySaveResult> Save(ServerPlayer data) override;
    engine::Task<RepositoryResetResult<ServerPlayer>> Reset(std::string playerId) override;
};

} // namespace game
