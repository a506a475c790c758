/*
 * Fans each game event out to the targets whose switches are on. Every send first copies the
 * switches in force from AnalyticsRunState, then calls the targets in turn, and each target shapes
 * the arguments in its own way. Level progress goes to the own server, the analytics service and
 * the social service, but not to attribution. A component's own switches have no effect until OnDo
 * copies them over the shared set, and from then on they rule the static sends from anywhere in
 * the game.
 */
#include "core/analytics/CommonEvent.h"

#include <cstdio>

#include "core/analytics/AnalyticsServiceEvent.h"
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"
#include "core/analytics/SocialServiceEvent.h"

namespace game {

engine::AnalyticsParams CommonEvent::ParamsArrayToDict(const EventArgs& prms) {
    if (prms.empty()) return {};
    // A lone argument has no name beside it, so it goes under a fixed key: the list {7} becomes
    // {"parameter": "7"}.
    if (prms.size() == 1) return {{"parameter", prms[0].Text()}};
    return PairsToParams(prms);
}

void CommonEvent::SendEvent(std::string_view evName, const EventArgs& prms) {
    // A copy, so a switch changed while one target runs does not alter the routing of this event.
    const AnalyticsSwitches on = Switches();
    std::string name(evName);
    if (on.attributionAnalytics) engine::Analytics::SendAttributionEvent(name, ParamsArrayToDict(prms));
    if (on.clickHouseServerAnalytics) ClickHouseServerAnalyticsEvent::SendEvent(name, prms);
    if (on.serviceAnalytics) AnalyticsServiceEvent::SendEvent(name, prms);
    if (on.socialAnalytics) SocialServiceEvent::SendEvent(name, prms);
}

void CommonEvent::SendEvent(std::string_view evName) {
    const AnalyticsSwitches on = Switches();
    std::string name(evName);
    if (on.attributionAnalytics) engine::Analytics::SendAttributionEvent(name, {});
    // StringMap{} names the overload; a bare {} would fit EventArgs as well and be ambiguous.
    if (on.clickHouseServerAnalytics) ClickHouseServerAnalyticsEvent::SendEvent(name, StringMap{});
    if (on.serviceAnalytics) AnalyticsServiceEvent::SendEvent(name);
}

std::string CommonEvent::LevelName(int lvlIndex) {
    char text[32];
    // Pads to four digits: 7 gives "Level0007", while 12345 stays whole as "Level12345". Even the
    // longest int fits the 32 bytes.
    std::snprintf(text, sizeof text, "Level%04d", lvlIndex);
    return text;
}

void CommonEvent::SendProgressEvent(EventProgressionStatus status, std::string round, int lvlIndex, int score) {
    const AnalyticsSwitches on = Switches();
    const std::string statusName(EventProgressionStatusName(status));
    const std::string lvl = LevelName(lvlIndex);
    if (on.clickHouseServerAnalytics) {
        // The server gets the plain index, so a start of level 7 goes as "LevelStart" with level
        // "7", while the analytics service gets "Level0007".
        ClickHouseServerAnalyticsEvent::SendProgressEvent("Level" + statusName, round, lvlIndex, score);
    }
    if (on.serviceAnalytics) AnalyticsServiceEvent::SendProgressEvent(status, round, lvl, score);
    if (on.socialAnalytics) {
        engine::AnalyticsParams params;
        if (score != -1) params = {{"round", round}, {"score", std::to_string(score)}};
        SocialServiceEvent::SendLevelEvent(status, lvlIndex, std::move(params));
    }
}

void CommonEvent::SendProgressEvent(EventProgressionStatus status, int lvlIndex, int score) {
    const AnalyticsSwitches on = Switches();
    const std::string statusName(EventProgressionStatusName(status));
    const std::string lvl = LevelName(lvlIndex);
    if (on.clickHouseServerAnalytics) ClickHouseServerAnalyticsEvent::SendProgressEvent("Level" + statusName, lvlIndex, score);
    if (on.serviceAnalytics) AnalyticsServiceEvent::SendProgressEvent(status, lvl, score);
    if (on.socialAnalytics) {
        engine::AnalyticsParams params;
        // A score of 250 goes as {"score": "250"}; the level index travels apart from the
        // parameters, as the event's value.
        if (score != -1) params = {{"score", std::to_string(score)}};
        SocialServiceEvent::SendLevelEvent(status, lvlIndex, std::move(params));
    }
}

void CommonEvent::Reflect(engine::Fields& f) {
    // The base call keeps _event, eventName and OnDo reflected beside the four switches.
    AnalyticsEventBase::Reflect(f);
    f("attributionAnalytics", switches.attributionAnalytics);
    f("clickHouseServerAnalytics", switches.clickHouseServerAnalytics);
    f("serviceAnalytics", switches.serviceAnalytics);
    f("socialAnalytics", switches.socialAnalytics);
}

} // namespace game
