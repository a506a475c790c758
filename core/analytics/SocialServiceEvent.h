#pragma once
#include <string_view>

#include "core/analytics/AnalyticsEventBase.h"
#include "core/analytics/EventArgs.h"
#include "core/analytics/EventProgressionStatus.h"
#include "engine/platform/Analytics.h"

namespace game {

// App events for the social service. As a scene component it sends its event without parameters.
class SocialServiceEvent : public AnalyticsEventBase {
public:
    // The social service's own name for a completed level.
    static constexpr const char* kLevelAchievedEventName = "LevelAchieved";

    // No value; parameters: none for an empty list, {"prm": its text} for one element, else the pairs.
    static void SendEvent(std::string_view evName, const EventArgs& prms);
    static void SendEvent(std::string_view evName);
    // A level's progress: the level-achieved event for Complete, "Level" + the status otherwise,
    // with the level index as the value.
    static void SendLevelEvent(EventProgressionStatus status, int lvlIndex, engine::AnalyticsParams prms);

    void OnDo() override { SendEvent(eventName); }
};

} // namespace game
