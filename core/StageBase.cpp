/*
 * Keeps a stage and its 3D scene part in step: both are switched on or off together and destroyed
 * together. The part is held by a reference that may be empty, so each use checks it first. Inject
 * fetches the services, and Activate needs the UI system from it to set up the layers.
 */
#include "core/StageBase.h"

#include "core/GameContextRoot.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/camera/CameraController2.h"
#include "core/standins/Stage3d.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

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

// Passing null clears the camera along with the part, so the two references never belong to
// different parts.
void StageBase::SetStage3d(Stage3d* stage3d) {
    _stage3d = stage3d;
    // The scene part's stage camera: the rig anywhere in the part, switched on or not.
    _cameraController = stage3d ? stage3d->gameObject().GetComponentInChildren<CameraController2>(true) : nullptr;
}

void StageBase::GoToStage(std::string nextStage) {
    // Handlers still see this stage whole: the parts go after the event.
    _onStageFinished.Invoke(nextStage);
    if (Stage3d* part = _stage3d.Get()) scene().Destroy(part->gameObject());
    // The stage's own object goes even when no 3D part was set.
    scene().Destroy(gameObject());
}

void StageBase::Activate(bool activate) {
    gameObject().SetActive(activate);
    if (Stage3d* part = _stage3d.Get()) part->gameObject().SetActive(activate);
    // Layers are set up only on switching on, after both objects are active; without a UI system
    // this step is skipped.
    if (activate && _uiSystem) _uiSystem->SetupLayersFor(gameObject());
}

} // namespace game
