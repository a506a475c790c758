/*
 * Runs the construction stage as a timed routine. OnStartState reads the building and the
 * duration, brings out the hammer and starts Work, which adds up _timePassed in fixed steps and
 * passes the fraction done to the progress popup. When the time is up, Work removes the popup,
 * lets the virtual OnWorkDone settle the building's look and completes the character's stage. A
 * changed duration replaces the routine, while leaving the state stops it and puts the hammer away
 * a little later.
 */
#include "characters/CharacterStateBuildBuilding.h"

#include <algorithm>

#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "core/IBuildingProcessPopup.h"
#include "core/IBuildingView.h"
#include "core/ICharacterStatusPopup.h"
#include "core/popups/BasePopup.h"
#include "data/items/ItemEnums.h"
#include "engine/async/Task.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace game {

void CharacterStateBuildBuilding::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    _timePassed = 0.f;
    _building = Arg<IBuildingView*>(args, 0);
    // A missing or differently typed argument gives 0, and Work then skips its loop and goes
    // straight to finishing the building.
    _durationLast = Arg<float>(args, 1);
    if (CharacterPropActivator* props = Props()) props->ActivateEquipment(static_cast<int>(EquipmentType::Hammer));
    if (CharacterAnimationController* animation = Animation()) animation->PlayBuildingAnimation(_durationLast);
    StartWork(_durationLast);
}

void CharacterStateBuildBuilding::StartWork(float total) {
    // Stopped first so that two routines never add to _timePassed together. The time worked is
    // kept across the restart: with 3 seconds done, a new total of 5 ends after about 2 more.
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Work(engine::Ref<CharacterStateBuildBuilding>(this), total));
}

engine::GameObject* CharacterStateBuildBuilding::ProgressPopup() const {
    IBuildingView* building = _building.Get();
    BasePopup* popup = building ? building->BuildingProcessPopup() : nullptr;
    return popup ? &popup->gameObject() : nullptr;
}

void CharacterStateBuildBuilding::ShowProgress(float progress) const {
    engine::GameObject* popup = ProgressPopup();
    if (auto* bar = popup ? popup->GetComponent<IBuildingProcessPopup>() : nullptr) bar->SetProgress(progress);
}

engine::Task<void> CharacterStateBuildBuilding::Work(engine::Ref<CharacterStateBuildBuilding> self, float total) {
    if (IBuildingView* building = self->_building.Get()) building->SetBuildingProcessVfxVisible(true);
    while (self && self->_timePassed < total) {
        co_await engine::WaitSeconds(kProgressStep);
        // The state may be destroyed during the wait, so self is tested before its members are
        // touched again.
        if (!self) co_return;
        self->_timePassed += kProgressStep;
        // Time moves in steps of 0.3, so the last one can overshoot: a total of 1 ends at 1.2, and
        // the fraction is capped at 1. The test on total guards the division.
        if (total > 0.f) self->ShowProgress(std::min(self->_timePassed / total, 1.f));
    }
    if (!self) co_return;
    if (engine::GameObject* popup = self->ProgressPopup()) popup->scene().Destroy(*popup);
    if (IBuildingView* building = self->_building.Get()) {
        building->SetBuildingProcessView(false, false);
        building->SetBuildingProcessVfxVisible(false);
        self->OnWorkDone(*building);
    }
    // Stands outside the building test, so the stage completes even when the building has gone.
    if (CharacterView* character = self->Character()) character->CompleteCurrentStage();
}

void CharacterStateBuildBuilding::OnWorkDone(IBuildingView& building) { building.SetBuilt(true); }

void CharacterStateBuildBuilding::OnChangeLastTime(float seconds) {
    _durationLast = seconds;
    StartWork(seconds);
}

void CharacterStateBuildBuilding::CleanUpLater() {
    // The clean-up runs after the state's object is gone from the scene's activity: named calls
    // go on while it is inactive.
    CallLater("CleanUp", kCleanUpDelay, [this] {
        if (CharacterAnimationController* animation = Animation()) animation->ClearActiveAnimations();
        if (CharacterPropActivator* props = Props()) props->DeactivateEquipment(static_cast<int>(EquipmentType::Hammer));
    });
}

void CharacterStateBuildBuilding::OnEndState() {
    CharacterStateBase::OnEndState();
    if (_routine) StopRoutine(_routine);
    if (CharacterAnimationController* animation = Animation()) animation->StopBuildingAnimation();
    // The building animation stops at once, but the hammer stays visible until the delayed call
    // runs.
    CleanUpLater();
}

} // namespace game
