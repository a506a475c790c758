/*
 * Shapes app and level events into SendSocialEvent calls; of these, only level events carry a
 * value.
 */
#include "core/analytics/SocialServiceEvent.h"

#include <string>

namespace game {

void SocialServiceEvent::SendEvent(std::string_view evName, const EventArgs& prms) {
    engine::AnalyticsParams params;
    // PairsToParams would drop a lone argument as unpaired, so a fixed key keeps it.
    if (prms.size() == 1) params = {{"prm", prms[0].Text()}};
    else if (prms.size() > 1) params = PairsToParams(prms);
    engine::Analytics::SendSocialEvent(std::string(evName), std::nullopt, std::move(params));
}

void SocialServiceEvent::SendEvent(std::string_view evName) {
    engine::Analytics::SendSocialEvent(std::string(evName), std::nullopt, {});
}

void SocialServiceEvent::SendLevelEvent(EventProgressionStatus status, int lvlIndex, engine::AnalyticsParams prms) {
    // A failed level 3 goes out as "LevelFail" with the value 3, a completed one as
    // "LevelAchieved" with the same value.
    std::string name = status == EventProgressionStatus::Complete
                           ? std::string(kLevelAchievedEventName)
                           : "Level" + std::string(EventProgressionStatusName(status));
    engine::Analytics::SendSocialEvent(std::move(name), lvlIndex, std::move(prms));
}

} // namespace game
