#include "location/StageBase.h"

#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "location/ObjectSelectorLocation.h"
#include "location/Stage3d.h"

namespace game {

void StageBase::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameData = services.Resolve<IGameData>();
    _playerData = services.Resolve<IPlayerData>();
    _playerLogic = services.Resolve<IPlayerLogic>();
    _gameFactory = services.Resolve<IGameFactory>();
    _uiSystem = services.Resolve<IUISystem>();
}

Stage3d* StageBase::GetStage3d() const { return _stage3d.Get(); }

CameraController2* StageBase::GetCameraController() const { return _cameraController.Get(); }

ObjectSelectorLocation* StageBase::GetObjectSelectorLocation() const { return _objectSelector.Get(); }

void StageBase::SetStage3d(Stage3d* stage3d) {
    _stage3d = stage3d;
    // The scene part's stage camera and selector: anywhere in the part, switched on or not.
    engine::GameObject* part = stage3d ? &stage3d->gameObject() : nullptr;
    _cameraController = part ? part->GetComponentInChildren<CameraController2>(true) : nullptr;
    _objectSelector = part ? part->GetComponentInChildren<ObjectSelectorLocation>(true) : nullptr;
}

void StageBase::StartStage() {
    Inject();
    // Taps select through the rig's camera; presses and drags on the selector's surface pan the
    // rig, which stays inside the bounds its part sets.
    CameraController2* rig = _cameraController.Get();
    ObjectSelectorLocation* selector = _objectSelector.Get();
    if (!rig || !selector) return;
    rig->Setup(selector);
    selector->Setup(rig);
    if (Stage3d* part = _stage3d.Get()) rig->SetupMoveBounds(&part->transform());
}

void StageBase::GoToStage(std::string nextStage) {
    // Handlers still see this stage whole: the parts go after the event.
    _onStageFinished.Invoke(nextStage);
    if (Stage3d* part = _stage3d.Get()) scene().Destroy(part->gameObject());
    scene().Destroy(gameObject());
}

void StageBase::Activate(bool activate) {
    gameObject().SetActive(activate);
    if (Stage3d* part = _stage3d.Get()) part->gameObject().SetActive(activate);
    if (activate && _uiSystem) _uiSystem->SetupLayersFor(gameObject());
}

void StageBase::SetLocation(int locationIndex, std::vector<std::shared_ptr<TileMapData>> tilesInRadius) {
    if (Stage3d* part = _stage3d.Get()) part->SetLocation(locationIndex, std::move(tilesInRadius));
}

bool StageBase::Stage3dShown() const {
    Stage3d* part = _stage3d.Get();
    return part && part->gameObject().activeSelf();
}

void StageBase::SetCanSelect(bool canSelect) {
    if (ObjectSelectorLocation* selector = _objectSelector.Get()) selector->CanSelect = canSelect;
}

} // namespace game
