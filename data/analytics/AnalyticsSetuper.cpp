/*
 * Connects the scene's attribution component, the social service and the server events at scene
 * start. OnCreate subscribes to attribution answers; OnStart resolves the services, passes them on
 * and sends the first event. An answer arrives as JSON text, is flattened into a list of
 * alternating keys and values, and leaves its status in the shared AnalyticsRunState, where
 * AttributionStatus reads it, before the whole list goes out as an event.
 */
#include "data/analytics/AnalyticsSetuper.h"

#include <nlohmann/json.hpp>

#include "core/Converter.h"
#include "core/GameContextRoot.h"
#include "core/analytics/AnalyticsRunState.h"
#include "core/analytics/AttributionService.h"
#include "core/analytics/ClickHouseServerAnalyticsEvent.h"
#include "core/analytics/CommonEvent.h"
#include "core/analytics/SocialService.h"
#include "engine/platform/CrashHook.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace game {

const std::string& AnalyticsSetuper::AttributionStatus() { return AnalyticsRunState::Current().attributionStatus; }

void AnalyticsSetuper::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    networkManager = services.Resolve<INetworkManager>();
    _playerData = services.Resolve<IPlayerData>();
    _playerLogic = services.Resolve<IPlayerLogic>();
}

void AnalyticsSetuper::OnCreate() {
    AttributionService* attribution = scene().FindFirst<AttributionService>(true);
    if (!attribution) {
        engine::Log::Error("AnalyticsSetuper: cannot find the attribution object");
        return;
    }
    attribution->SetIsDebug(false);
    attribution->OnAttributionData.Add(this, &AnalyticsSetuper::OnAttributionHandler);
}

void AnalyticsSetuper::OnStart() {
    // Must come first: the network manager and the player logic handed over below are resolved
    // here.
    Inject();
    AnalyticsRunState& state = AnalyticsRunState::Current();
    state.analyticsServiceInitialized = true;   // the desktop's analytics service is the event log
    // The callback holds a Ref instead of a bare this, so it can check that the component still
    // exists when the service answers.
    engine::Ref<AnalyticsSetuper> self(this);
    SocialService::Init(
        [self] {
            if (AnalyticsSetuper* setuper = self.Get()) setuper->OnSocialInitComplete();
        },
        [](bool) {});
    CrashReportingSetup();
    // Both are set before "GameStart" is sent, so they are in place for the first event.
    ClickHouseServerAnalyticsEvent::SetNetworkManager(networkManager);
    ClickHouseServerAnalyticsEvent::SetPlayerCommonParameterSetter(
        engine::RefCast<IClickHouseServerParameterSetter>(_playerLogic));
    CommonEvent::SendEvent("GameStart");
}

void AnalyticsSetuper::CrashReportingSetup() {
    // The program installs the crash hook before the scene loads; reporting is on when it did.
    if (!engine::CrashHook::installed()) {
        engine::Log::Warning("AnalyticsSetuper: crash reporting is not available (status: the crash hook is not installed)");
    }
}

void AnalyticsSetuper::OnSocialInitComplete() {
    engine::Log::Info(std::string("OnInitCompleteCalled IsLoggedIn='") + (SocialService::IsLoggedIn() ? "True" : "False") +
                      "' IsInitialized='" + (SocialService::IsInitialized() ? "True" : "False") + "'\n");
}

void AnalyticsSetuper::OnAttributionHandler(const std::string& msg) {
    // With exceptions turned off, malformed text yields a discarded value, which fails the object
    // check below like any other non-object.
    nlohmann::ordered_json data = nlohmann::ordered_json::parse(msg, nullptr, false);
    if (!data.is_object()) {
        // What the service says is outside input: an answer that is no map reports nothing.
        engine::Log::Warning("AnalyticsSetuper: the attribution data is not a JSON object");
        data = nlohmann::ordered_json::object();
    }
    std::vector<std::string> list = Converter::DictToListParameters(data);
    std::string status;
    // Steps over key and value pairs; the i + 1 bound keeps list[i + 1] in range. Without the
    // status key the status stays empty and replaces the one stored before.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list[i] == AttributionService::kInstallStatusKey) status = list[i + 1];
    }
    AnalyticsRunState::Current().attributionStatus = status;
    EventArgs args(list.begin(), list.end());
    CommonEvent::SendEvent(std::string(AttributionService::kServiceName) + "_GetAttribution", args);
}

} // namespace game
