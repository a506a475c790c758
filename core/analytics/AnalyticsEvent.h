#pragma once
#include <string>
#include <vector>

#include "core/RecordFields.h"

namespace game {

// The records of the analytics request to the game's server. They exist only in the network form
// (SaveJson.h): compact, with Parameters as a JSON object.

// The player's context sent with every event; the player profile fills it.
struct CommonParameters {
    std::string ClientTimestamp;   // local date and time of the event
    std::string PlayerId;
    int SessionId = 0;
    std::string ClientVersion;
    std::string Platform;
    std::string InternetMode;
    std::string AttributionStatus;
    int EpisodeId = 0;   // counted from 1
    int QuestId = 0;     // counted from 1
    int FPSMin = 0;
    int FPSMax = 0;
    int FPSAverage = 0;

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("ClientTimestamp", s.ClientTimestamp);
        v("PlayerId", s.PlayerId);
        v("SessionId", s.SessionId);
        v("ClientVersion", s.ClientVersion);
        v("Platform", s.Platform);
        v("InternetMode", s.InternetMode);
        v("AttributionStatus", s.AttributionStatus);
        v("EpisodeId", s.EpisodeId);
        v("QuestId", s.QuestId);
        v("FPSMin", s.FPSMin);
        v("FPSMax", s.FPSMax);
        v("FPSAverage", s.FPSAverage);
    }
    bool operator==(const CommonParameters&) const = default;
};

struct AnalyticsEvent {
    game::CommonParameters CommonParameters;
    std::string EventName;
    StringMap Parameters;   // empty when the event has none

    template <class S, class V> static void VisitFields(S& s, V& v) {
        v("CommonParameters", s.CommonParameters);
        v("EventName", s.EventName);
        v("Parameters", s.Parameters);
    }
    bool operator==(const AnalyticsEvent&) const = default;
};

struct AnalyticsRequest {
    std::vector<AnalyticsEvent> Events;   // the game sends one event per request

    template <class S, class V> static void VisitFields(S& s, V& v) { v("Events", s.Events); }
    bool operator==(const AnalyticsRequest&) const = default;
};

} // namespace game
