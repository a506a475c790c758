/*
 * Keeps the social service's state in AnalyticsRunState, so all callers of these static methods
 * share it.
 */
#include "core/analytics/SocialService.h"

#include "core/analytics/AnalyticsRunState.h"

namespace game {

bool SocialService::IsInitialized() { return AnalyticsRunState::Current().socialInitialized; }

bool SocialService::IsLoggedIn() { return AnalyticsRunState::Current().socialLoggedIn; }

void SocialService::Init(const std::function<void()>& onInit, const std::function<void(bool)>& /*onHide*/) {
    // Set before the callback runs, because SocialServiceWrapper::InitCallback checks
    // IsInitialized and would log an error otherwise.
    AnalyticsRunState::Current().socialInitialized = true;
    if (onInit) onInit();
}

void SocialService::ActivateApp() { ++AnalyticsRunState::Current().socialAppActivations; }

} // namespace game
