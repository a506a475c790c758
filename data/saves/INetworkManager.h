#pragma once
#include <optional>
#include <string>

#include "core/analytics/IAnalyticsServer.h"
#include "data/saves/ServerPlayer.h"
#include "engine/async/Task.h"

namespace game {

// What a profile fetch or reset brought back: the record only for a fetch that succeeded.
struct NetworkPlayerResult {
    bool success = false;
    std::optional<ServerPlayer> record;
};

// The client of the game's own web server. Each request goes out at the call; the returned task
// only waits for the answer, so a caller that does not need it (an analytics event) may drop it.
// Failures are results (false), never exceptions.
class INetworkManager : public IAnalyticsServer {
public:
    virtual engine::Task<bool> SavePlayer(std::string playerId, ServerPlayer player) = 0;
    virtual engine::Task<NetworkPlayerResult> GetPlayer(std::string playerId) = 0;
    // The record is always none.
    virtual engine::Task<NetworkPlayerResult> ResetPlayer(std::string playerId) = 0;
};

} // namespace game
