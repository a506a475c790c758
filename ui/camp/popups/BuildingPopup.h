#pragma once
#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/scene/Ref.h"

namespace engine {
class Object;
}

namespace game {

class CameraController2;
class IBuilding;
class IGameController;
class IGameData;
class IPlayerData;
class IPlayerLogic;

// The services a camp panel works with, from the composition root (null where one is not bound).
void ResolveCampPanelServices(engine::Ref<IGameData>& gameData, engine::Ref<IPlayerData>& playerData,
                              engine::Ref<IPlayerLogic>& playerLogic, engine::Ref<IGameController>& gameController);

// The base of every panel of one camp building (its crafting, its upgrade, its storage): it binds
// the panel to the building, holds the camera on the building while the panel is open and gives
// the camera back when it closes.
class BuildingPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    // set-up: the one entry of every building popup, called right after it opens
    // With `useNewFocus` the camera forgets where it looked before the popup.
    virtual void Setup(IBuilding* building, bool useNewFocus);
    using BasePopup::Setup;

    // closing: the camera zooms again and, with UnfocusOnClose, goes back to where it was
    void OnPressedClosePopup() override;
    bool UnfocusOnClose() const { return _unfocusOnClose; }
    void SetUnfocusOnClose(bool value) { _unfocusOnClose = value; }

    // The camera on the building at once (the hint system).
    void SetCameraOnBuilding();
    // The building; null once it is gone.
    IBuilding* Building() const;

    // services (the composition root's; tests hand their own)
    void Inject();
    void SetServices(IGameData* gameData, IPlayerData* playerData, IPlayerLogic* playerLogic, IGameController* gameController);

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    CameraController2* CameraRig() const;

    engine::Ref<IGameData> _gameData;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
    engine::Ref<engine::Object> _building;  // the building's scene component
    bool _servicesGiven = false;
    bool _unfocusOnClose = true;
    bool canZoomPrevValue = true;  // the rig's zoom permission when the popup was set up
};

} // namespace game
