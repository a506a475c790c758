#pragma once
#include <string>

#include "core/analytics/IAnalyticsServer.h"
#include "core/analytics/IClickHouseServerParameterSetter.h"
#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace game {

// The four targets of an analytics event, each behind its switch.
struct AnalyticsSwitches {
    bool attributionAnalytics = true;        // the attribution service
    bool clickHouseServerAnalytics = true;   // the game's own server
    bool serviceAnalytics = true;            // the analytics service
    bool socialAnalytics = true;             // the social service

    bool operator==(const AnalyticsSwitches&) const = default;
};

// What the analytics code keeps for the whole run. It belongs to the engine, so a test's fresh
// engine starts with every switch on and nothing wired; the references read empty once the
// scene that held their targets is gone.
class AnalyticsRunState final : public engine::EngineSystem {
public:
    static AnalyticsRunState& Current() { return engine::Engine::Current().GetSystem<AnalyticsRunState>(); }

    AnalyticsSwitches switches;
    engine::Ref<IClickHouseServerParameterSetter> playerCommonParameterSetter;
    engine::Ref<IAnalyticsServer> networkManager;
    std::string attributionStatus;

    // The desktop's social and analytics services: there is nothing to connect to, so they are
    // ready as soon as they are asked to start.
    bool analyticsServiceInitialized = false;
    bool socialInitialized = false;
    bool socialLoggedIn = false;
    int socialAppActivations = 0;
};

} // namespace game
