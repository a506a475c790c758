#include "characters/CharacterStateCollectResource.h"

#include <algorithm>

#include "characters/AnimationActionHandler.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterPropActivator.h"
#include "characters/CharacterView.h"
#include "characters/IMiningTarget.h"
#include "engine/async/Task.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace game {

void CharacterStateCollectResource::OnStartState(IStateMachine* machine, const StateArgs& args) {
    CharacterStateBase::OnStartState(machine, args);
    IMiningTarget* resource = Arg<IMiningTarget*>(args, 0);
    _resource = resource;
    _collectTime = resource ? resource->CollectTime() : 0.f;
    _takedItems = Arg<std::vector<ItemPtr>>(args, 1);
    // However long the stage, the work fills it: the mining part is all but the collecting.
    _durationLast = std::max(Arg<float>(args, 2) - _collectTime, 0.f);
    _miningType = resource ? resource->MiningType() : MiningType::TakeFromGround;
    if (CharacterPropActivator* props = Props()) props->ActivateCookingProps(false);

    CharacterView* character = Character();
    // A hunted animal stops, faces the hunter and fights back for as long as the work lasts.
    _huntedAnimal = nullptr;
    if (resource && _miningType == MiningType::Hunting) {
        auto* component = dynamic_cast<engine::Component*>(resource);
        if (IHuntedAnimal* animal = component ? component->GetComponent<IHuntedAnimal>() : nullptr) {
            _huntedAnimal = animal;
            animal->OnHuntStarted(character ? &character->transform() : nullptr, Arg<float>(args, 2));
        }
    }
    const int run = _run;
    auto begin = [this, run] {
        if (run != _run) return;
        if (IMiningTarget* r = _resource.Get()) r->ActivateAnimator(true);
        CharacterView* c = Character();
        AnimationActionHandler* handler = c ? c->ActionHandler() : nullptr;
        if (handler && !_listensToStrokes) {
            handler->OnAction.Add(this, &CharacterStateCollectResource::OnMiningAction);
            _listensToStrokes = true;
        }
        StartWork(_durationLast);
    };
    if (resource && character) resource->PrepareForMining(character->transform(), begin);
    else begin();
}

void CharacterStateCollectResource::StartWork(float mining) {
    if (_routine) StopRoutine(_routine);
    _startTime = engine::Time::time();
    _routine = StartRoutine(Work(engine::Ref<CharacterStateCollectResource>(this), _miningType, mining, _collectTime));
}

engine::Task<void> CharacterStateCollectResource::Work(engine::Ref<CharacterStateCollectResource> self, MiningType miningType,
                                                       float mining, float collect) {
    // A hunted animal falls a second before the work ends, so the hunter picks up what it gave
    // from a body lying still; the work lasts as long either way.
    const bool hunt = self->_huntedAnimal.Get() != nullptr;
    const float beforeFall = hunt ? std::max(mining - kHuntFallLead, 0.f) : mining;
    if (mining > 0.f) {
        if (CharacterAnimationController* animation = self->Animation()) animation->PlayResourceMiningAnimation(miningType, mining);
        co_await engine::WaitSeconds(beforeFall);
        if (!self) co_return;
    }
    if (hunt) {
        if (IHuntedAnimal* animal = self->_huntedAnimal.Get()) animal->OnHunted();
        if (mining > beforeFall) {
            co_await engine::WaitSeconds(mining - beforeFall);
            if (!self) co_return;
        }
    }
    if (CharacterAnimationController* animation = self->Animation()) animation->PlayCollectAnimation();
    co_await engine::WaitSeconds(kCollectStep);
    if (!self) co_return;
    // The resource leaves the world (an animal has fallen and goes in its own time) and what it
    // gave flies to the character.
    if (IMiningTarget* resource = self->_resource.Get()) {
        if (miningType != MiningType::Hunting) resource->Remove();
        if (CharacterView* character = self->Character()) {
            resource->ShowCollectedResources(*character->ResourceCollectPoint(), self->_takedItems);
        }
    }
    self->_resource = nullptr;
    co_await engine::WaitSeconds(kCollectStep);
    if (!self) co_return;
    const double rest = std::max(static_cast<double>(collect) - 2.0 * kCollectStep, 0.0);
    if (rest > 0.0) {
        co_await engine::WaitSeconds(rest);
        if (!self) co_return;
    }
    if (CharacterView* character = self->Character()) character->CompleteCurrentStage();
}

void CharacterStateCollectResource::OnChangeLastTime(float seconds) {
    _durationLast = std::max(seconds, 0.f);
    StartWork(_durationLast);
}

void CharacterStateCollectResource::OnMiningAction() {
    if (IMiningTarget* resource = _resource.Get()) resource->Interact();
}

void CharacterStateCollectResource::OnEndState() {
    CharacterStateBase::OnEndState();
    // A hunt that stopped early lets the animal be.
    if (IHuntedAnimal* animal = _huntedAnimal.Get()) animal->OnHuntStopped();
    _huntedAnimal = nullptr;
    if (_routine) StopRoutine(_routine);
    CharacterView* character = Character();
    AnimationActionHandler* handler = character ? character->ActionHandler() : nullptr;
    if (handler && _listensToStrokes) handler->OnAction.Remove(this, &CharacterStateCollectResource::OnMiningAction);
    _listensToStrokes = false;
    if (CharacterAnimationController* animation = Animation()) animation->StopMiningAnimation();
}

} // namespace game
