#pragma once
#include <string_view>

#include "data/saves/IPlayerLogic.h"
#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class IUISystem;

// Shows a new player the broken bridge once per profile: a while after it starts, once the player
// has the camera to themselves (no popup stands in the way, no cutscene runs, nothing else holds
// the camera), the camera glides to the bridge, holds there and glides back; then the profile
// remembers that it was shown. Only a profile made with the flag still at "0" is shown it: one
// saved before the camp had its bridge has played past the moment it belongs to.
class ShowBrokenBridgeFirstTime : public engine::Component {
public:
    static constexpr std::string_view PARAMETER_FLAG_NAME = IPlayerLogic::kShowBridgeParameter;
    static constexpr std::string_view kCinematicId = "show_broken_bridge_on_location";
    static constexpr double kStartDelay = 1.5;
    static constexpr double kHoldSeconds = 2.0;

    // services (the composition root's; tests may set their own)
    void Inject();
    void SetServices(IPlayerLogic* playerLogic, IUISystem* uiSystem) {
        _playerLogic = playerLogic;
        _uiSystem = uiSystem;
    }

    // engine
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    static engine::Task<void> ShowBridge(engine::Ref<ShowBrokenBridgeFirstTime> self);
    // Whether the flight must wait: an open popup that would make way for a dialogue, a cutscene's
    // frame, or a camera another sequence holds still.
    bool SomethingInTheWay() const;

    IPlayerLogic* _playerLogic = nullptr;
    IUISystem* _uiSystem = nullptr;
    engine::Ref<engine::Transform> trBrokenBridge;
};

} // namespace game
