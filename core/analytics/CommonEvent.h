#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/analytics/AnalyticsEventBase.h"
#include "core/analytics/AnalyticsRunState.h"
#include "core/analytics/EventArgs.h"
#include "core/analytics/EventProgressionStatus.h"
#include "engine/platform/Analytics.h"

namespace game {

// The game's one door for analytics events: each event goes to the attribution service, the
// game's own server, the analytics service and the social service, in that order, each behind
// its switch. As a scene component it carries the four switches and puts them in force when it
// fires.
class CommonEvent : public AnalyticsEventBase {
public:
    // events: `prms` holds names and values alternately
    static void SendEvent(std::string_view evName, const EventArgs& prms);
    static void SendEvent(std::string_view evName, std::initializer_list<EventArg> prms) {
        SendEvent(evName, EventArgs(prms));
    }
    static void SendEvent(std::string_view evName, const engine::AnalyticsParams& prms) {
        SendEvent(evName, ToEventArgs(prms));
    }
    // Without parameters; the social service is not told.
    static void SendEvent(std::string_view evName);
    static void SendScreenEvent(std::string_view screen) { SendEvent(screen); }

    // level progression; a score of -1 means there is none
    static constexpr const char* LEVEL_NAME_FORMAT = "Level{0:0000}";
    static std::string LevelName(int lvlIndex);
    static void SendProgressEvent(EventProgressionStatus status, std::string round, int lvlIndex, int score);
    static void SendProgressEvent(EventProgressionStatus status, int lvlIndex, int score);

    // {} for none; {"parameter": its text} for one element; otherwise the full pairs.
    static engine::AnalyticsParams ParamsArrayToDict(const EventArgs& prms);

    // the switches in force
    static AnalyticsSwitches& Switches() { return AnalyticsRunState::Current().switches; }

    // scene component
    void OnDo() override { Switches() = switches; }
    void SetSwitches(AnalyticsSwitches value) { switches = value; }
    void Reflect(engine::Fields& f) override;

private:
    AnalyticsSwitches switches;
};

} // namespace game
