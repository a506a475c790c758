/*
 * Carries out a crafting stage at a building. Work holds the building in place, switches on its
 * working look, picks the cooking, water or crafting animation and waits out the duration; then it
 * puts the result in the character's arms, releases the building and completes the stage.
 * Meanwhile the character's action events are passed on to the building's own craft action, if it
 * has one. _movableBefore links the two ends of the work: it is filled when the building is held
 * and emptied when it is released, whether the work finishes or is cut short.
 */
#include "characters/CharacterStateCraft.h"

#include "characters/AnimationActionHandler.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "core/IBuildingView.h"
#include "data/items/CraftRecipe.h"
#include "data/items/ItemEnums.h"
#include "data/items/ItemProfile.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"

namespace game {

void CharacterStateCraft::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    _craftRecipe = Arg<const CraftRecipe*>(args, 0);
    _durationLast = Arg<float>(args, 1);
    _building = Arg<IBuildingView*>(args, 2);
    StartWork(_durationLast);
    IBuildingView* building = _building.Get();
    _buildingCraftAction = building ? building->BuildingCraftAction() : nullptr;
    CharacterView* character = Character();
    AnimationActionHandler* handler = character ? character->ActionHandler() : nullptr;
    // Buildings without a craft action need no listener. _listensToStrokes remembers the
    // subscription so that OnEndState removes just what was added here.
    if (_buildingCraftAction && handler && !_listensToStrokes) {
        handler->OnAction.Add(this, &CharacterStateCraft::OnCraftAction);
        _listensToStrokes = true;
    }
}

bool CharacterStateCraft::IsWaterRecipe() const {
    // A substring search, so an id that merely contains the mark, with more text before or after
    // it, counts as a water recipe too.
    return _craftRecipe && _craftRecipe->Id().find(kWaterRecipeMark) != std::string::npos;
}

bool CharacterStateCraft::IsFoodRecipe() const {
    if (!_craftRecipe) return false;
    const std::vector<ItemPtr> results = _craftRecipe->ResultingItems();
    // Only the first result decides; a recipe with no results, an empty first entry or one without
    // a profile is not food.
    return !results.empty() && results.front() && results.front()->ItemProfile() &&
           results.front()->ItemProfile()->Type() == ItemType::Food;
}

game::CraftingType CharacterStateCraft::BuildingCraftingType() const {
    IBuildingView* building = _building.Get();
    return building ? building->CraftingType() : game::CraftingType::None;
}

void CharacterStateCraft::StartWork(float duration) {
    if (_routine) StopRoutine(_routine);
    _routine = StartRoutine(Work(engine::Ref<CharacterStateCraft>(this), duration));
}

engine::Task<void> CharacterStateCraft::Work(engine::Ref<CharacterStateCraft> self, float duration) {
    self->_startTime = engine::Time::time();
    CharacterView* character = self->Character();
    if (IBuildingView* building = self->_building.Get()) {
        // Saved once per piece of work. A restart through OnChangeLastTime finds the building
        // already held, and saving again would record false for a building that was movable,
        // leaving it fixed afterwards.
        if (!self->_movableBefore) self->_movableBefore = building->IsEnabledToMove();
        building->SetIsEnabledToMove(false);
        building->SetCraftActionActive(character, true);
    }
    CharacterAnimationController* animation = self->Animation();
    // Food is tested first, so a recipe that is both food and marked as water is cooked.
    if (self->IsFoodRecipe()) {
        if (character) character->Cook(duration);
    } else if (duration > 0.f && self->IsWaterRecipe()) {
        if (animation) animation->PlayAnimation("ExtractWater");
    } else {
        if (animation) animation->PlayCraftingAnimation(duration, self->BuildingCraftingType());
        if (CharacterPropActivator* props = self->Props()) props->ActivateCraftingProp(static_cast<int>(self->BuildingCraftingType()));
    }
    co_await engine::WaitSeconds(duration);
    if (!self) co_return;
    // Fetched again after the wait, since the pointers taken before it may no longer be valid.
    if (CharacterAnimationController* arms = self->Animation()) {
        if (self->IsWaterRecipe()) arms->SetIsCarryingBucket(true);
        else arms->SetIsCarrying(true);
    }
    // Comes before the stage is completed and empties _movableBefore, so the same call in
    // OnEndState then changes nothing.
    self->EndBuildingWork();
    if (CharacterView* worker = self->Character()) worker->CompleteCurrentStage();
}

void CharacterStateCraft::EndBuildingWork() {
    IBuildingView* building = _building.Get();
    // An empty _movableBefore means nothing is being held, for instance when the work never
    // reached the building; its look and movability are then left alone.
    if (building && _movableBefore) {
        building->SetCraftActionActive(Character(), false);
        // Back to what it was: a building its template holds in place stays in place.
        building->SetIsEnabledToMove(*_movableBefore);
    }
    _movableBefore.reset();
}

void CharacterStateCraft::OnChangeLastTime(float seconds) {
    _durationLast = seconds;
    StartWork(seconds);
}

void CharacterStateCraft::OnCraftAction() {
    if (IBuildingAction* action = _buildingCraftAction.Get()) action->DoAction();
}

void CharacterStateCraft::OnEndState() {
    CharacterStateBase::OnEndState();
    if (_routine) StopRoutine(_routine);
    // Work cut short (a cancelled order) leaves the building as it found it.
    EndBuildingWork();
    CharacterView* character = Character();
    AnimationActionHandler* handler = character ? character->ActionHandler() : nullptr;
    if (handler && _listensToStrokes) handler->OnAction.Remove(this, &CharacterStateCraft::OnCraftAction);
    _listensToStrokes = false;
    _buildingCraftAction = nullptr;
    // _building is not cleared on leaving, so the crafting type can still be read here to find the
    // prop that Work switched on.
    if (CharacterPropActivator* props = Props()) props->DeactivateCraftingProp(static_cast<int>(BuildingCraftingType()));
}

} // namespace game
