#pragma once
#include "core/ICustomObjectPopup.h"
#include "ui/camp/BuildingInteractionPopup.h"

namespace game {

class IGameData;
class IPlayerData;

// The bubble over the repaired van: its name and level, and the building bubble's three buttons
// of which only the upgrade one works, while a next van level exists. It hangs over the van like
// any other bubble, higher the nearer the camera comes to the ground.
class VanInteractionPopup : public BuildingInteractionPopup, public IVanInteractionPopup {
public:
    static constexpr std::string_view kTitleTextId = "text-id-van-popup-title";

    // services (the composition root's; tests may set their own)
    void Inject();
    void SetServices(IPlayerData* playerData, const IGameData* gameData) {
        _playerData = playerData;
        _gameData = gameData;
    }

    // IVanInteractionPopup
    using BuildingInteractionPopup::Setup;
    void Setup() override;
    // A tap on the bubble's body does nothing of its own (the stage removes the bubble).
    void OnClick() override {}
    engine::Event<>& OnVanUpgradePressed() override { return _onVanUpgradePressed; }

    // Raises OnVanUpgradePressed and closes the bubble while an upgrade exists; otherwise nothing.
    void OnUpgradeButton() override;
    bool Upgradable() const { return _upgradable; }

private:
    IPlayerData* _playerData = nullptr;
    const IGameData* _gameData = nullptr;
    bool _upgradable = false;
    bool _craftable = false;
    bool _movable = false;
    engine::Event<> _onVanUpgradePressed;
};

} // namespace game
