/*
 * Forwards load, save and reset of a player record to the resolved network client and turns its
 * answers into repository results. Each operation starts the request at once and hands the task to
 * a matching static coroutine, which waits for the answer, pauses and builds the result. Inject,
 * run from Setup, or SetNetworkManager must supply the client first; without one, an empty task
 * follows the same path to a result left at its defaults.
 */
#include "data/server/RemoteRepository.h"

#include "core/GameContextRoot.h"
#include "engine/platform/Log.h"

namespace game {

namespace {
constexpr const char* kNoClient = "RemoteRepository: there is no network manager";
}

void RemoteRepository::Inject() { networkManager = GameContextRoot::Services().Resolve<INetworkManager>(); }

// Each request goes out at the call, like the local repository's operations; the task waits for
// the answer and the short pause after it.
engine::Task<RemoteRepository::LoadResult> RemoteRepository::Load(std::string playerId) {
    if (!networkManager) {
        engine::Log::Error(kNoClient);
        return AwaitLoad(engine::Task<NetworkPlayerResult>{});
    }
    return AwaitLoad(networkManager->GetPlayer(std::move(playerId)));
}

engine::Task<RemoteRepository::SaveResult> RemoteRepository::Save(ServerPlayer data) {
    if (!networkManager) {
        engine::Log::Error(kNoClient);
        return AwaitSave(engine::Task<bool>{});
    }
    // Copied before the call because argument evaluation order is unspecified: data could already
    // be moved from when its id is read.
    std::string playerId = data.PlayerId;
    return AwaitSave(networkManager->SavePlayer(std::move(playerId), std::move(data)));
}

engine::Task<RemoteRepository::ResetResult> RemoteRepository::Reset(std::string playerId) {
    if (!networkManager) {
        engine::Log::Error(kNoClient);
        return AwaitReset(engine::Task<NetworkPlayerResult>{});
    }
    return AwaitReset(networkManager->ResetPlayer(std::move(playerId)));
}

engine::Task<RemoteRepository::LoadResult> RemoteRepository::AwaitLoad(engine::Task<NetworkPlayerResult> request) {
    LoadResult result;
    if (request.valid()) {
        NetworkPlayerResult got = co_await request;
        result.success = got.success;
        result.record = std::move(got.record);
    }
    co_await engine::Delay(kAfterRequestDelayMs, engine::TimeBase::Unscaled);
    co_return result;
}

// False also covers a save NetworkManager holds back: one made 0.3 s after the last send reports
// failure here, yet goes out 0.7 s later.
engine::Task<RemoteRepository::SaveResult> RemoteRepository::AwaitSave(engine::Task<bool> request) {
    bool saved = false;
    if (request.valid()) {
        bool got = co_await request;
        saved = got;
    }
    co_await engine::Delay(kAfterRequestDelayMs, engine::TimeBase::Unscaled);
    co_return saved ? SaveResult::Ok() : SaveResult{false, ""};
}

// Being static, it touches no component field while it waits.
engine::Task<RemoteRepository::ResetResult> RemoteRepository::AwaitReset(engine::Task<NetworkPlayerResult> request) {
    ResetResult result;
    if (request.valid()) {
        NetworkPlayerResult got = co_await request;
        result.success = got.success;
    }
    co_await engine::Delay(kAfterRequestDelayMs, engine::TimeBase::Unscaled);
    co_return result;
}

} // namespace game
