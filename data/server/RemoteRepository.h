#pragma once
#include <string>

#include "data/saves/INetworkManager.h"
#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The server-side twin of the profile file (the component on "RemoteRepository"): the same
// repository operations over the game-server client. The game's saves and loads never come here;
// the profile lives in the local file, and a server copy must not replace it unasked.
class RemoteRepository : public engine::Component, public IRepository<ServerPlayer> {
public:
    using LoadResult = RepositoryLoadResult<ServerPlayer>;
    using SaveResult = RepositorySaveResult;
    using ResetResult = RepositoryResetResult<ServerPlayer>;

    static constexpr int kAfterRequestDelayMs = 10;

    // repository
    void Setup() override { Inject(); }
    void Inject();
    // A client other than the scene's (tests, tools).
    void SetNetworkManager(engine::Ref<INetworkManager> client) { networkManager = client; }
    // The error texts say no more than the client does: success false is the sign of a failure.
    engine::Task<LoadResult> Load(std::string playerId) override;
    // The request's player id is the record's own.
    engine::Task<SaveResult> Save(ServerPlayer data) override;
    engine::Task<ResetResult> Reset(std::string playerId) override;

private:
    static engine::Task<LoadResult> AwaitLoad(engine::Task<NetworkPlayerResult> request);
    static engine::Task<SaveResult> AwaitSave(engine::Task<bool> request);
    static engine::Task<ResetResult> AwaitReset(engine::Task<NetworkPlayerResult> request);

    engine::Ref<INetworkManager> networkManager;
};

} // namespace game
