#pragma once
#include <string>

#include "data/saves/INetworkManager.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// Starts the analytics services when the scene starts, wires the own-server events to the
// network manager and the player profile, and sends "GameStart", the first event of every run.
class AnalyticsSetuper : public engine::Component {
public:
    // The attribution service's install status as it last called back ("" until then).
    static const std::string& AttributionStatus();

    // The player service calls it once the profile is loaded; there is nothing left to do then.
    void SecondInit() {}

    void Inject();

    // engine
    void OnCreate() override;
    void OnStart() override;

private:
    void CrashReportingSetup();
    void OnSocialInitComplete();
    void OnAttributionHandler(const std::string& msg);

    engine::Ref<INetworkManager> networkManager;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
};

} // namespace game
