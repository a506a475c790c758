/*
 * Ties a camp panel to one building and takes over the camera while the panel is open. Setup
 * resolves the services, remembers the building, saves the rig's zoom permission and turns zooming
 * off; the closing press puts the saved value back. The rig is looked up through the controller's
 * current stage at each use, so without a controller or a stage the camera steps are skipped.
 */
#include "ui/camp/popups/BuildingPopup.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/camera/CameraController2.h"
#include "data/camp/IBuilding.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/reflect/Container.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

void BuildingPopup::SetServices(IGameData* gameData, IPlayerData* playerData, IPlayerLogic* playerLogic,
                                IGameController* gameController) {
    // Set even when null pointers are handed in, so Inject keeps those nulls and does not fill
    // them from the container.
    _servicesGiven = true;
    _gameData = engine::Ref<IGameData>(gameData);
    _playerData = engine::Ref<IPlayerData>(playerData);
    _playerLogic = engine::Ref<IPlayerLogic>(playerLogic);
    _gameController = engine::Ref<IGameController>(gameController);
}

void ResolveCampPanelServices(engine::Ref<IGameData>& gameData, engine::Ref<IPlayerData>& playerData,
                              engine::Ref<IPlayerLogic>& playerLogic, engine::Ref<IGameController>& gameController) {
    const engine::Container& services = GameContextRoot::Services();
    gameData = services.TryResolve<IGameData>();
    playerData = services.TryResolve<IPlayerData>();
    playerLogic = services.TryResolve<IPlayerLogic>();
    gameController = services.TryResolve<IGameController>();
}

void BuildingPopup::Inject() {
    if (!_servicesGiven) ResolveCampPanelServices(_gameData, _playerData, _playerLogic, _gameController);
}

IBuilding* BuildingPopup::Building() const { return dynamic_cast<IBuilding*>(_building.Get()); }

CameraController2* BuildingPopup::CameraRig() const {
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    return stage ? stage->GetCameraController() : nullptr;
}

void BuildingPopup::Setup(IBuilding* building, bool useNewFocus) {
    Inject();
    // The reference holds the scene object, and Building() casts it back to the interface. A null
    // building, or one that is not a component, leaves it empty.
    _building = engine::Ref<engine::Object>(dynamic_cast<engine::Component*>(building));
    CameraController2* rig = CameraRig();
    if (!rig) return;
    if (useNewFocus) rig->ResetTarget(true);
    // Saved before it is overwritten: a rig that allowed zooming stores true, is set to false here
    // and gets true again on close.
    canZoomPrevValue = rig->CanZoom;
    rig->CanZoom = false;
    if (building) rig->SetFocusOnObject(const_cast<engine::Transform*>(&building->Transform()), !useNewFocus);
}

void BuildingPopup::OnPressedClosePopup() {
    // A second press during closing stops here, so it cannot write the zoom value or unfocus the
    // camera again.
    if (IsClosing()) return;
    BasePopup::OnPressedClosePopup();
    // Closed before its set-up ran: the camera was never taken.
    if (!_gameController) return;
    CameraController2* rig = CameraRig();
    if (!rig) return;
    rig->CanZoom = canZoomPrevValue;
    if (_unfocusOnClose) rig->UnfocusObjects(false);
}

void BuildingPopup::SetCameraOnBuilding() {
    Inject();
    CameraController2* rig = CameraRig();
    IBuilding* building = Building();
    if (rig && building) rig->SetCameraPosition(building->Transform().position(), true);
}

void BuildingPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("UnfocusOnClose", _unfocusOnClose);
}

} // namespace game
