#pragma once
#include <string>
#include <string_view>

#include "core/RecordFields.h"
#include "core/analytics/AnalyticsEventBase.h"
#include "core/analytics/EventArgs.h"
#include "core/analytics/IAnalyticsServer.h"
#include "core/analytics/IClickHouseServerParameterSetter.h"
#include "engine/scene/Ref.h"

namespace game {

// Events for the game's own analytics server: each carries the player's common parameters and
// goes out through the network manager without waiting for the answer. Until the analytics
// set-up has wired a network manager the events are dropped (the local event log still has
// them). As a scene component it sends its event without parameters.
class ClickHouseServerAnalyticsEvent : public AnalyticsEventBase {
public:
    static void SendEvent(std::string_view evName, const StringMap& prms);
    // The pairs of `prms`, or no parameters for an empty list.
    static void SendEvent(std::string_view evName, const EventArgs& prms);
    // "level" = lvl, "round" = phase and "score" unless the score is -1, under the name `status`.
    static void SendProgressEvent(std::string status, std::string phase, int lvl, int score);
    static void SendProgressEvent(std::string status, int lvl, int score);

    // wiring
    static void SetPlayerCommonParameterSetter(engine::Ref<IClickHouseServerParameterSetter> setter);
    static void SetNetworkManager(engine::Ref<IAnalyticsServer> nm);

    // The record an event becomes.
    static AnalyticsEvent MakeEvent(std::string_view evName, const StringMap& prms);

    void OnDo() override { SendEvent(eventName, StringMap{}); }
};

} // namespace game
