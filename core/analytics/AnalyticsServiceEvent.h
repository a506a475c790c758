#pragma once
#include <string>
#include <string_view>

#include "core/analytics/AnalyticsEventBase.h"
#include "core/analytics/EventArgs.h"
#include "core/analytics/EventProgressionStatus.h"

namespace game {

// Design and progression events for the analytics service. As a scene component it sends its
// design event without a value.
class AnalyticsServiceEvent : public AnalyticsEventBase {
public:
    // No element: a design event without value. One: a design event with its number as the
    // value, or nothing when it is not a number. More: a design event with the pairs as fields.
    static void SendEvent(std::string_view evName, const EventArgs& prms);
    static void SendEvent(std::string_view evName);
    // The score is left out when it is -1.
    static void SendProgressEvent(EventProgressionStatus status, std::string phase, std::string lvl, int score);
    static void SendProgressEvent(EventProgressionStatus status, std::string lvl, int score);

    void OnDo() override { SendEvent(eventName); }
};

} // namespace game
