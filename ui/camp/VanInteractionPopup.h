#pragma once
#include "core/ICustomObjectPopup.h"
#include "core/popups/BasePopup.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

class IGameData;
class IPlayerData;

// The bubble over the repaired van: its name and level, and three buttons of which only the
// upgrade one works, while a next van level exists.
class VanInteractionPopup : public BasePopup, public IVanInteractionPopup {
public:
    static constexpr std::string_view kTitleTextId = "text-id-van-popup-title";

    // services (the composition root's; tests may set their own)
    void Inject();
    void SetServices(IPlayerData* playerData, const IGameData* gameData) {
        _playerData = playerData;
        _gameData = gameData;
    }

    // IVanInteractionPopup
    void Setup() override;
    // A tap on the bubble's body does nothing of its own (the stage removes the bubble).
    void OnClick() override {}
    engine::Event<>& OnVanUpgradePressed() override { return _onVanUpgradePressed; }

    // Raises OnVanUpgradePressed and closes the bubble while an upgrade exists; otherwise nothing.
    void OnUpgradeButton();
    bool Upgradable() const { return _upgradable; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    // Greys the button's images and makes it deaf, or gives both back.
    static void SetButtonEnabled(engine::Button* button, bool isEnabled);

    IPlayerData* _playerData = nullptr;
    const IGameData* _gameData = nullptr;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Button> _upgradeButton;
    engine::Ref<engine::Button> _craftButton;
    engine::Ref<engine::Button> _moveButton;
    engine::Ref<engine::GameObject> _upgradeButtonHighlight;
    bool _upgradable = false;
    bool _craftable = false;
    bool _movable = false;
    engine::Event<> _onVanUpgradePressed;
};

} // namespace game
