/*
 * Runs one camp animal as a state machine and holds what its states share: the movement, the
 * animator, the target point, the spawn zone and two death flags. Start-up sets the movement up
 * and enters Idle; from there the states switch each other, while the hunter's calls push the
 * machine into Attacked, Die or back to Idle. Winning a hunt only sets _hunted; the Die state then
 * calls Die(), which sets _dead, announces the death and schedules the removal.
 */
#include "location/animals/AnimalController.h"

#include "characters/CharacterMovement.h"
#include "core/GameContextRoot.h"
#include "data/items/AnimalProfile.h"
#include "data/items/IGameData.h"
#include "engine/nav/DynamicObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/ResourceView.h"
#include "location/SpawnZone.h"
#include "location/animals/AnimalAnimationController.h"

namespace game {

const AnimalProfile* AnimalController::Profile() const {
    return _gameData && !_profile.empty() ? _gameData->GetAnimal(_profile) : nullptr;
}

void AnimalController::SetSpawnZone(SpawnZone* zone) { _spawnZone = zone; }

void AnimalController::OnCreate() {
    _resource = GetComponent<ResourceView>();
    // An animal runs off and another takes its place: it never stays on the list of what the
    // camp has lost.
    if (ResourceView* resource = _resource.Get()) resource->SetRenewable(true);
}

void AnimalController::OnStart() {
    // Tested by flag, not by pointer, so a null handed in through SetGameData also keeps the
    // container out.
    if (!_servicesGiven) {
        if (GameContextRoot* root = scene().FindFirst<GameContextRoot>(true)) {
            const engine::Container& services = root->container();
            if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
        }
    }
    BaseStateMachine::OnStart();
    const AnimalProfile* profile = Profile();
    if (CharacterMovement* movement = _movement.Get()) {
        // Without a design record the animal moves at speed 1.
        movement->Setup(_animationController.Get(), profile ? profile->MoveSpeed() : 1.f, kEndDistance);
    }
    SwitchTo(AnimalState::Idle, {this});
}

engine::Transform* AnimalController::SetTargetPointPosition(engine::Vector3 pos) {
    engine::Transform* point = _targetPoint.Get();
    if (point) point->SetPosition(pos);
    return point;
}

void AnimalController::OnHuntStarted(engine::Transform* hunter, float remainingTime) {
    if (_dead) return;
    SwitchTo(AnimalState::Attacked, {hunter, remainingTime});
}

void AnimalController::OnHunted() {
    if (_dead) return;
    _hunted = true;
    SwitchTo(AnimalState::Die);
}

void AnimalController::OnHuntStopped() {
    // A death asked for waits for the next frame: a hunter leaving in between does not undo it.
    if (_dead || _hunted) return;
    SwitchTo(AnimalState::Idle);
}

void AnimalController::Die() {
    if (_dead) return;
    // Set before OnDied fires, so listeners already see IsDead() as true and a second call returns
    // above.
    _dead = true;
    if (AnimalAnimationController* animation = _animationController.Get()) animation->PlayAnimation("Death");
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
    if (auto* obstacle = GetComponent<engine::DynamicObstacle>()) obstacle->SetEnabled(false);
    OnDied.Invoke(this);
    // The removal is delayed and comes after OnDied, so handlers still get a live object.
    scene().Destroy(gameObject(), kRemoveDelay);
}

void AnimalController::Reflect(engine::Fields& f) {
    BaseStateMachine::Reflect(f);
    f("_profile", _profile);
    f("_movement", _movement);
    f("_animationController", _animationController);
    f("_targetPoint", _targetPoint);
}

} // namespace game
