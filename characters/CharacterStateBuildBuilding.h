#pragma once
#include "characters/CharacterStateBase.h"

namespace engine {
template <class T> class Task;
}

namespace game {

class IBuildingView;

// Building a building: the hammer and the building animation while the construction site shows
// its particles and its progress bubble fills, then the building stands finished.
class CharacterStateBuildBuilding : public CharacterStateBase {
public:
    static constexpr float kProgressStep = 0.3f;   // the bubble is refreshed this often, not every frame
    static constexpr float kCleanUpDelay = 0.1f;

    // args: (building view, the stage's remaining seconds)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    // The work ends once the time already worked reaches the new remaining time: at once when it
    // already has.
    void OnChangeLastTime(float seconds) override;

protected:
    static engine::Task<void> Work(engine::Ref<CharacterStateBuildBuilding> self, float total);
    void StartWork(float total);
    // The bubble that shows the progress: the building's own here, the state's own in an upgrade.
    virtual engine::GameObject* ProgressPopup() const;
    // The building's look when the work is done.
    virtual void OnWorkDone(IBuildingView& building);
    void ShowProgress(float progress) const;
    void CleanUpLater();

    engine::Ref<IBuildingView> _building;
    float _durationLast = 0.f;
    float _timePassed = 0.f;
    engine::RoutineHandle _routine;
};

} // namespace game
