#pragma once
#include <string_view>

#include "engine/platform/Analytics.h"

namespace game {

// The game's one door for analytics events: each event goes to the attribution service, the
// game's own server, the analytics service and the social service, in that order.
class CommonEvent {
public:
    static void SendEvent(std::string_view evName, const engine::AnalyticsParams& prms);
};

} // namespace game
