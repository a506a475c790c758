#pragma once
#include <string_view>

#include "engine/async/Task.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Transform;
}

namespace game {

class IPlayerLogic;
class IUISystem;

// Shows the player the broken bridge once per profile: a while after it starts, once no popup
// stands in the way, the camera glides to the bridge, holds there and glides back; then the
// profile remembers that it was shown.
class ShowBrokenBridgeFirstTime : public engine::Component {
public:
    static constexpr std::string_view PARAMETER_FLAG_NAME = "NeedShowBridgeFlag";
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
    // Whether an open popup must make way for the camera's flight, as it would for a dialogue.
    bool PopupInTheWay() const;

    IPlayerLogic* _playerLogic = nullptr;
    IUISystem* _uiSystem = nullptr;
    engine::Ref<engine::Transform> trBrokenBridge;
};

} // namespace game
