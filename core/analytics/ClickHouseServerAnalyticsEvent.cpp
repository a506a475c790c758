/*
 * Builds the records for the game's own server and hands them over. The other send overloads end
 * in the SendEvent that takes a StringMap, which has MakeEvent fill the record, logs it and then
 * passes it to the network manager. The parameter setter and the network manager are kept in
 * AnalyticsRunState as references that may be empty, so both are looked up again for each event.
 */
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"

#include "core/analytics/AnalyticsRunState.h"
#include "core/analytics/CommonEvent.h"
#include "engine/platform/Analytics.h"

namespace game {

void ClickHouseServerAnalyticsEvent::SetPlayerCommonParameterSetter(engine::Ref<IClickHouseServerParameterSetter> setter) {
    AnalyticsRunState::Current().playerCommonParameterSetter = setter;
}

void ClickHouseServerAnalyticsEvent::SetNetworkManager(engine::Ref<IAnalyticsServer> nm) {
    AnalyticsRunState::Current().networkManager = nm;
}

AnalyticsEvent ClickHouseServerAnalyticsEvent::MakeEvent(std::string_view evName, const StringMap& prms) {
    AnalyticsEvent event;
    // Without a setter the record is still made, with its CommonParameters as constructed.
    if (auto* setter = AnalyticsRunState::Current().playerCommonParameterSetter.Get()) {
        setter->SetCommonParams(event.CommonParameters);
    }
    event.EventName = std::string(evName);
    event.Parameters = prms;
    return event;
}

void ClickHouseServerAnalyticsEvent::SendEvent(std::string_view evName, const StringMap& prms) {
    AnalyticsEvent event = MakeEvent(evName, prms);
    // The local event log hears every own-server event, sent or not.
    engine::Analytics::SendOwnServerEvent(event.EventName, event.Parameters);
    // The record is moved away here, so the log call above has to come first: it still reads the
    // name and the parameters.
    if (auto* nm = AnalyticsRunState::Current().networkManager.Get()) {
        // The request runs on its own; a failure is the network manager's to report.
        (void)nm->SaveAnalyticsEvent(std::move(event));
    }
}

void ClickHouseServerAnalyticsEvent::SendEvent(std::string_view evName, const EventArgs& prms) {
    // A list of one element reaches the server as {"parameter": its text}.
    SendEvent(evName, prms.empty() ? StringMap{} : CommonEvent::ParamsArrayToDict(prms));
}

void ClickHouseServerAnalyticsEvent::SendProgressEvent(std::string status, std::string phase, int lvl, int score) {
    StringMap prms{{"level", std::to_string(lvl)}, {"round", std::move(phase)}};
    // Level 7 in round "A" with score 50 gives level=7, round=A, score=50; a score of 0 is still
    // sent.
    if (score != -1) prms.emplace_back("score", std::to_string(score));
    SendEvent(status, prms);
}

void ClickHouseServerAnalyticsEvent::SendProgressEvent(std::string status, int lvl, int score) {
    StringMap prms{{"level", std::to_string(lvl)}};
    if (score != -1) prms.emplace_back("score", std::to_string(score));
    SendEvent(status, prms);
}

} // namespace game
