#pragma once
#include <string>

#include "characters/IMiningTarget.h"
#include "core/statemachine/BaseStateMachine.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"
#include "location/animals/AnimalState.h"

namespace engine {
class Transform;
}

namespace game {

class AnimalAnimationController;
class AnimalProfile;
class CharacterMovement;
class IGameData;
class ResourceView;
class SpawnZone;

// A wild animal of the camp: idles a few seconds, walks to a random point of its area, idles
// again; a resource that a character with a spear hunts, which stops, faces the hunter and
// fights back, then dies and goes.
class AnimalController : public BaseStateMachine, public IHuntedAnimal {
public:
    // How close to a walking destination counts as there.
    static constexpr float kEndDistance = 0.5f;
    // Seconds the body lies before it goes.
    static constexpr double kRemoveDelay = 3.0;

    AnimalController() { AutoStart = false; }

    // the animal
    const std::string& ProfileId() const { return _profile; }
    // The design record of its kind; null when the design data has none of that id.
    const AnimalProfile* Profile() const;
    ResourceView* Resource() const { return _resource.Get(); }
    CharacterMovement* Movement() const { return _movement.Get(); }
    AnimalAnimationController* AnimationController() const { return _animationController.Get(); }
    SpawnZone* GetSpawnZone() const { return _spawnZone.Get(); }
    void SetSpawnZone(SpawnZone* zone);
    bool IsDead() const { return _dead; }
    // Dead, or its hunt won and the death on its way.
    bool IsFalling() const { return _dead || _hunted; }

    // walking
    // Moves the target point there and returns it.
    engine::Transform* SetTargetPointPosition(engine::Vector3 pos);
    void SwitchTo(AnimalState state, StateArgs args = {}) { SetState(static_cast<int>(state), std::move(args)); }

    // being hunted (the hunter's work drives these)
    // The hunt's work begins: the animal stops, faces the hunter and fights back.
    void OnHuntStarted(engine::Transform* hunter, float remainingTime) override;
    // The hunt's work is done: the animal dies.
    void OnHunted() override;
    // The hunter stopped early: a living animal goes back to idling.
    void OnHuntStopped() override;

    // The death clip, no more blocking or being tapped, OnDied, and the object goes 3 s later.
    // Only the first call does anything.
    void Die();
    engine::Event<AnimalController*> OnDied;

    // services; tests hand their own
    void SetGameData(const IGameData* gameData) { _gameData = gameData; _servicesGiven = true; }

    // engine
    void OnCreate() override;
    void OnStart() override;
    void Reflect(engine::Fields& f) override;

private:
    std::string _profile;                               // the AnimalProfile id
    engine::Ref<CharacterMovement> _movement;
    engine::Ref<AnimalAnimationController> _animationController;
    engine::Ref<engine::Transform> _targetPoint;
    engine::Ref<ResourceView> _resource;
    engine::Ref<SpawnZone> _spawnZone;
    const IGameData* _gameData = nullptr;
    bool _servicesGiven = false;
    bool _dead = false;
    bool _hunted = false;   // the hunt is won: the death follows
};

} // namespace game
