/*
 * Holds the life cycle that quest targets share. SetIsActive drives it: activation fetches the
 * services, listens to the adventure map and reports the start, and deactivation undoes the
 * listening and reports the finish. When the map closes, the hint is shown again in the camp.
 * Kinds that override the activation hooks should call these versions, since the service fields
 * and the map subscription are set up here.
 */
#include "story/quests/QuestTargetBase.h"

#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameStage.h"
#include "core/IHintable.h"
#include "core/IUISystem.h"
#include "core/analytics/CommonEvent.h"
#include "core/camera/CameraController2.h"
#include "core/worldui/HintPointer.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "location/ICampStage.h"
#include "location/Stage3d.h"
#include "story/quests/IQuestHints.h"

namespace game {

namespace {


} // namespace

void QuestTargetBase::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    playerData = services.TryResolve<IPlayerData>();
    gameData = services.TryResolve<IGameData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _hintSystem = services.TryResolve<IHintSystem>();
    _questHints = services.TryResolve<IQuestHints>();
    _gameController = services.TryResolve<IGameController>();
    _gameFactory = services.TryResolve<IGameFactory>();
    _uiSystem = services.TryResolve<IUISystem>();
}

// A target under quest "q2" under episode "ep1" gives "ep1_q2". A missing level leaves its half
// empty, so a target without a parent gives "_".
std::string QuestTargetBase::QuestId() const {
    const engine::GameObject* parent = gameObject().parent();
    const engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
    return (grandparent ? grandparent->GetName() : std::string()) + "_" + (parent ? parent->GetName() : std::string());
}

void QuestTargetBase::SetIsActive(bool active) {
    if (active == isActive) return;
    // Set before the hooks run, so they and the listeners of the activity event already see the
    // new state.
    isActive = active;
    if (active) {
        OnActivateNow();
    } else {
        OnDeactivateNow();
    }
}

bool QuestTargetBase::IsCompleted(const IPlayerData& data) {
    (void)data;
    return false;
}

void QuestTargetBase::SubscribeMap(bool subscribe) {
    // Without a controller the flag stays as it was, so a later call can still subscribe.
    if (!_gameController || subscribe == _mapSubscribed) return;
    if (subscribe) {
        _gameController->OnAdventureMapOpened().Add(this, &QuestTargetBase::OnAdventureMapOpen);
    } else {
        _gameController->OnAdventureMapOpened().Remove(this, &QuestTargetBase::OnAdventureMapOpen);
    }
    _mapSubscribed = subscribe;
}

void QuestTargetBase::OnActivateNow() {
    // Must come first: the map subscription and the button hints below need the services it fills.
    Inject();
    SubscribeMap(true);
    CommonEvent::SendEvent("QuestStart", engine::AnalyticsParams{{"quest_id", QuestId()}});
    if (_questHints) {
        _questHints->ShowMapButtonHint(false, false);
        _questHints->ShowCampButtonHint(false, false);
    }
    _onChangeActivity.Invoke(true);
}

void QuestTargetBase::OnDeactivateNow() {
    SubscribeMap(false);
    CommonEvent::SendEvent("QuestFinish", engine::AnalyticsParams{{"quest_id", QuestId()}});
    _onChangeActivity.Invoke(false);
}

// An object destroyed while active drops its listener here, but sends no "QuestFinish".
void QuestTargetBase::OnDestroyed() { SubscribeMap(false); }

void QuestTargetBase::OnAdventureMapOpen(bool opened) {
    if (!isActive || opened) return;
    // The camp is rebuilt in the frame the map closes; its objects are there one frame later.
    CallAfterFrames("ShowHintLocationRoutine", 1, [this] { ShowHintInLocation(); });
}

void QuestTargetBase::ShowHintInLocation() {
    ICampStage* stage = ICampStage::Of(_gameController ? _gameController->CurStage() : nullptr);
    Stage3d* stage3d = stage ? stage->GetStage3d() : nullptr;
    // Resource pointers make sense only while a camp is on show; on another stage any left over
    // are cleared.
    if (stage3d && stage3d->gameObject().activeInHierarchy()) {
        ShowHint();
    } else {
        ClearAllHintPointers();
    }
}

bool QuestTargetBase::AdventureMapIsOpen() const {
    const engine::GameObject* map = _gameController ? _gameController->AdventureMapController() : nullptr;
    return map && map->activeInHierarchy();
}

void QuestTargetBase::ClearAllHintPointers() {
    if (_hintSystem) _hintSystem->ClearAllHintPointers();
}

// Can be called on a target that was not yet activated, hence the Inject. ShowHint runs first
// because the loop looks through the pointers it made; the camera goes to the first one that has a
// point, and the rest are ignored.
void QuestTargetBase::ShowHintByUser() {
    Inject();
    ShowHint();
    if (_hintMode == QuestTargetHintMode::Default || !_hintSystem) return;
    for (HintPointer* pointer : _hintSystem->GetActiveHintPointers()) {
        IHintable* hintable = pointer ? pointer->Hintable() : nullptr;
        engine::Transform* point = hintable ? hintable->PointerPoint() : nullptr;
        if (!point) continue;
        IGameStage* stage = _gameController ? _gameController->CurStage() : nullptr;
        CameraController2* rig = stage ? stage->GetCameraController() : nullptr;
        if (rig) rig->SetCameraPosition(point->position(), false);
        return;
    }
}

} // namespace game
