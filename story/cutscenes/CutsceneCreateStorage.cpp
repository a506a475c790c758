/*
 * Runs the storage-building step as one coroutine that waits on arrivals and fixed pauses.
 * ActivateNow resolves the services and starts PlayCutscene, which locks the camera, finds the
 * building and the characters, and sets the walks and the camera glide going side by side. The
 * walks report back through the shared counter _arrivals, and the first one lets the building
 * begin. Both ways out free the camera and report the step finished, so the scenario goes on even
 * when the scene lacks what the cutscene needs.
 */
#include "story/cutscenes/CutsceneCreateStorage.h"

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/camera/CameraController2.h"
#include "data/items/ItemEnums.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Tween.h"
#include "location/BuildingView.h"
#include "story/cutscenes/CutsceneTools.h"
#include "story/scenario/GameScenarioStepDialog.h"

namespace game {

namespace {
constexpr float kTurnSeconds = 0.5f;
constexpr engine::Vector3 kGustavTurn{0.f, 130.f, 0.f};
constexpr engine::Vector3 kFabriciaTurn{0.f, 57.f, 0.f};
constexpr float kBuildingAnimationSeconds = 2.f;
} // namespace

void CutsceneCreateStorage::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameController = services.TryResolve<IGameController>();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
}

// The services are resolved before the routine starts, because PlayCutscene asks _gameController
// for the stage in its first lines.
void CutsceneCreateStorage::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    Inject();
    StartRoutine(PlayCutscene());
}

// Sends one character off and returns at once. The arrival callback runs later, so it holds Refs
// and tests them: the step or the walker may be gone by then. A null character, or one without
// movement, adds nothing to _arrivals.
void CutsceneCreateStorage::WalkTo(CharacterView* character, engine::Vector3 position, engine::Vector3 endRotation) {
    CharacterMovement* movement = character ? character->Movement() : nullptr;
    if (!movement) return;
    engine::Ref<CutsceneCreateStorage> self(this);
    engine::Ref<CharacterView> walker(character);
    movement->SetTarget(position, [self, walker, endRotation] {
        if (self) ++self->_arrivals;
        if (walker) engine::Tween::Rotate(walker->transform(), endRotation, kTurnSeconds);
    }, false);
}

engine::Task<> CutsceneCreateStorage::_MoveCameraTo(engine::Ref<CameraController2> rig, engine::Vector3 target) {
    if (!rig) co_return;
    const engine::Vector3 from = rig->transform().position();
    co_await cutscenes::GlideCamera(rig, from, target, kCameraGlideSeconds);
}

// Copies the places where the characters stand now into their records, then saves. One who is
// still walking is recorded at the point reached so far.
void CutsceneCreateStorage::SaveCharacterPositions() {
    if (!_playerLogic) return;
    for (CharacterView* view : {_gustav.Get(), _fabricia.Get()}) {
        if (!view) continue;
        if (CharacterData* record = _playerLogic->GetCharacter(view->Id())) record->SetPosition(view->transform().position());
    }
    if (_playerData) (void)_playerData->Save();
}

void CutsceneCreateStorage::Unlock(CameraController2* rig) {
    ResetTargetForAllCameras(scene());
    if (rig) rig->SetCanMoveAndZoom(true);
}

engine::Task<> CutsceneCreateStorage::PlayCutscene() {
    cutscenes::SendCinematicStart(kAnalyticsId);
    IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
    engine::Ref<CameraController2> rig(stage ? stage->GetCameraController() : nullptr);
    if (rig) rig->SetCanMoveAndZoom(false);

    // The intro leaves this building inactive, so unlike the search there this one passes true.
    for (BuildingView* building : scene().FindAll<BuildingView>(true)) {
        if (building->gameObject().GetName() == _storageName) {
            _storage = building;
            break;
        }
    }
    _gustav = cutscenes::FindCampCharacter(scene(), gustavProfile);
    _fabricia = cutscenes::FindCampCharacter(scene(), fabriciaProfile);
    if (!_storage || (!_gustav && !_fabricia)) {
        // Without the storage or anybody to build it the story must still go on: the camp keeps
        // whatever storage it has, and the camera is free again.
        engine::Log::Error(std::string("The storage cutscene lacks ") +
                           (!_storage ? "the building '" + _storageName + "'" : std::string("both start characters")) +
                           "; it ends at once");
        if (BuildingView* storage = _storage.Get()) storage->gameObject().SetActive(true);
        Unlock(rig.Get());
        cutscenes::SendCinematicFinish(kAnalyticsId);
        SendFinishedStepEvent();
        co_return;
    }

    // Zeroed before the walks are ordered, so that an arrival reported at once still counts.
    _arrivals = 0;
    WalkTo(_gustav.Get(), gustavStoragePos, kGustavTurn);
    WalkTo(_fabricia.Get(), fabriciaStoragePos, kFabriciaTurn);
    // The glide runs as a routine of its own and nothing waits for it. If the first walker arrives
    // after 1 second, the building starts at 2 seconds while the camera still has 1 of its 3
    // seconds to go.
    StartRoutine(_MoveCameraTo(rig, _storage->transform().position()));

    while (_arrivals < 1) {
        // Nobody walks when both lost their way (a character that is gone never arrives).
        if (!_gustav && !_fabricia) break;
        co_await engine::NextFrame();
    }
    co_await engine::WaitSeconds(1.0);

    // The Ref is read again after each wait, since the building may have been destroyed in
    // between.
    if (BuildingView* storage = _storage.Get()) {
        storage->gameObject().SetActive(true);
        storage->SetBuildingProcessView(true, true);
    }
    // Gustav builds; Fabricia does when he is not in the camp.
    engine::Ref<CharacterView> builder(_gustav ? _gustav.Get() : _fabricia.Get());
    if (CharacterView* b = builder.Get()) {
        if (CharacterAnimationController* animation = b->AnimationController()) animation->PlayBuildingAnimation(kBuildingAnimationSeconds);
        if (CharacterPropActivator* props = b->PropActivator()) props->ActivateEquipment(static_cast<int>(EquipmentType::Hammer));
    }
    // The building animation is asked for 2 of these 3 seconds; the hammer stays in hand for all
    // 3, until the storage is marked as built.
    co_await engine::WaitSeconds(3.0);

    if (BuildingView* storage = _storage.Get()) storage->SetBuilt(true);
    if (CharacterView* b = builder.Get()) {
        if (CharacterPropActivator* props = b->PropActivator()) props->DeactivateEquipment(static_cast<int>(EquipmentType::Hammer));
    }
    SaveCharacterPositions();
    Unlock(rig.Get());
    cutscenes::SendCinematicFinish(kAnalyticsId);
    // Comes last, so the step counts as finished only when the positions are stored and the camera
    // is free.
    SendFinishedStepEvent();
}

void CutsceneCreateStorage::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("gustavProfile", gustavProfile);
    f("fabriciaProfile", fabriciaProfile);
    f("gustavStoragePos", gustavStoragePos);
    f("fabriciaStoragePos", fabriciaStoragePos);
    f("_storageName", _storageName);
}

} // namespace game
