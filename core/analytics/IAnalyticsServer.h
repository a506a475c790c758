#pragma once
#include "core/analytics/AnalyticsEvent.h"
#include "engine/async/Task.h"

namespace game {

// The game's own web server as the analytics see it: one request per event. The network manager
// is it (INetworkManager); the request goes out at the call, so a caller may drop the task.
class IAnalyticsServer {
public:
    virtual ~IAnalyticsServer() = default;

    virtual engine::Task<bool> SaveAnalyticsEvent(AnalyticsEvent event) = 0;
};

} // namespace game
