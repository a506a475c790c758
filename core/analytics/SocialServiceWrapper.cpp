/*
 * Brings the social service up when the component is created. If the service is already
 * initialised it is just told that the app is active; otherwise Init runs and InitCallback passes
 * on the same word.
 */
#include "core/analytics/SocialServiceWrapper.h"

#include "core/analytics/SocialService.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Log.h"

namespace game {

void SocialServiceWrapper::OnCreate() {
    if (SocialService::IsInitialized()) {
        SocialService::ActivateApp();
        return;
    }
    // The callback holds a Ref instead of a raw this, so if it runs after the wrapper is gone it
    // finds an empty reference and does nothing.
    engine::Ref<SocialServiceWrapper> self(this);
    SocialService::Init(
        [self] {
            if (SocialServiceWrapper* wrapper = self.Get()) wrapper->InitCallback();
        },
        [](bool) {});
}

void SocialServiceWrapper::InitCallback() {
    if (SocialService::IsInitialized()) SocialService::ActivateApp();
    else engine::Log::Error("SocialServiceWrapper: the social service failed to initialise");
}

void SocialServiceWrapper::SendEvent(std::string_view evName, std::string_view prmName, int evSuccessValue) {
    engine::AnalyticsParams params;
    if (!prmName.empty()) params.emplace_back(std::string(prmName), std::to_string(evSuccessValue));
    engine::Analytics::SendSocialEvent(std::string(evName), std::nullopt, std::move(params));
}

} // namespace game
