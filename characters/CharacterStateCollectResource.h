#pragma once
#include <vector>

#include "characters/CharacterStateBase.h"
#include "data/camp/MiningType.h"
#include "data/items/IItem.h"

namespace engine {
template <class T> class Task;
}

namespace game {

class IHuntedAnimal;

class IMiningTarget;

// Working a resource: the tool's work animation for the mining part of the stage, then picking
// the result up, the resource taken out of the world, and the rest of the collect time.
class CharacterStateCollectResource : public CharacterStateBase {
public:
    static constexpr float kCollectStep = 0.58f;
    // How long before the mining part ends a hunted animal falls.
    static constexpr float kHuntFallLead = 1.f;

    // args: (resource view, taken items, the stage's remaining seconds)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    // The routine starts over with a mining part of `seconds`.
    void OnChangeLastTime(float seconds) override;

private:
    static engine::Task<void> Work(engine::Ref<CharacterStateCollectResource> self, MiningType miningType, float mining,
                                   float collect);
    void StartWork(float mining);
    void OnMiningAction();

    engine::Ref<IMiningTarget> _resource;
    engine::Ref<IHuntedAnimal> _huntedAnimal;   // the animal of a hunt, fighting back while it lasts
    std::vector<ItemPtr> _takedItems;
    float _durationLast = 0.f;   // seconds of the mining part
    double _startTime = 0.0;
    engine::RoutineHandle _routine;
    MiningType _miningType = MiningType::TakeFromGround;
    float _collectTime = 0.f;
    bool _listensToStrokes = false;
};

} // namespace game
