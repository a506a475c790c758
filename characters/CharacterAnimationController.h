#pragma once
#include <functional>
#include <string>

#include "characters/AnimationActionHandler.h"
#include "characters/AnimationControllerBase.h"
#include "characters/CraftingType.h"
#include "data/camp/MiningType.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T> class Task;
}

namespace game {

// Drives a camp character's animator: the work animations the character states ask for, the six
// looks (carrying, eating, bucket, spear, wounded, hungry) and the timed routines that end them.
class CharacterAnimationController : public AnimationControllerBase {
public:
    // looks
    bool IsCarrying() const { return _isCarrying; }
    void SetIsCarrying(bool value);
    bool IsEating() const { return _isEating; }
    void SetIsEating(bool value);
    bool IsCarryingBucket() const { return _isCarryingBucket; }
    void SetIsCarryingBucket(bool value);
    bool IsCarryingSpear() const { return _isCarryingSpear; }
    void SetIsCarryingSpear(bool value);
    bool IsWounded() const { return _isWounded; }
    void SetIsWounded(bool value);
    bool IsHungry() const { return _isHungry; }
    void SetIsHungry(bool value);

    // work animations
    void ClearActiveAnimations();
    void PlayResourceMiningAnimation(MiningType miningType, float seconds);
    void StopMiningAnimation();
    void PlayBuildingAnimation(float seconds);
    void StopBuildingAnimation();
    void PlayCraftingAnimation(float seconds, CraftingType craftingType);
    void PlayCookingAnimation(float seconds, std::function<void()> callback);
    void PlayEatingAnimation(float seconds, std::function<void()> callback);
    void StopEating();
    void PlayCustomAnimation(const std::string& name, bool triggerOff);
    void PlayCollectAnimation();
    // The callback runs at the clip's bring-back event (or, should the clip lack it, once the
    // clip has had time to play: a stuck character would hold its order for ever).
    void PlayBringBackAnimation(std::function<void()> callback);

    AnimationActionHandler* actionHandler() const { return _actionHandler.Get(); }
    bool IsAnimationRoutineRunning() const { return IsRoutineRunning(_routine); }

    // engine
    void OnCreate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    static int CraftingId(CraftingType type);
    static engine::Task<void> TimedRoutine(engine::Ref<CharacterAnimationController> self, int animationId,
                                           float seconds, std::function<void()> callback);
    static engine::Task<void> MiningRoutine(engine::Ref<CharacterAnimationController> self, int animationId,
                                            int propIndex, float seconds);
    static engine::Task<void> BuildingRoutine(engine::Ref<CharacterAnimationController> self, float seconds);
    void StartTracked(engine::Task<void> routine);
    void StopTracked();
    void SetBool(int id, bool value);
    void SetLayerWeight(int layer, bool shown);
    void ResetBuildingIsOverLater();
    void OnBringBackAction();
    void FinishBringBack();

    engine::Ref<AnimationActionHandler> _actionHandler;
    int _carryingLayerIndex = 1;
    int _eatingLayerIndex = 2;
    engine::RoutineHandle _routine;             // the tracked timed animation
    std::function<void()> _bringBackCallback;
    bool _listensToBringBack = false;
    engine::CallId _bringBackFallback = 0;
    bool _isCarrying = false;
    bool _isEating = false;
    bool _isCarryingBucket = false;
    bool _isCarryingSpear = false;
    bool _isWounded = false;
    bool _isHungry = false;
    engine::CallId disp = 0;                    // the delayed reset of "BuildingIsOver"
    engine::CallId _eatingEnd = 0;              // the pending end of the meal
    std::function<void()> eatingCallback;
};

} // namespace game
