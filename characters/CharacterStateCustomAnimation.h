#pragma once
#include <string>

#include "characters/CharacterStateBase.h"
#include "data/items/ItemEnums.h"

namespace engine {
template <class T> class Task;
}

namespace game {

class ICustomObjectView;

// Working at a camp object (mending the van, drawing at the well) with a named animation for the
// stage's time, the tool in hand and the object's own effects on meanwhile.
class CharacterStateCustomAnimation : public CharacterStateBase {
public:
    static constexpr float kCleanUpDelay = 0.1f;

    // args: (custom object id, animation name, the stage's remaining seconds, whether the
    // animation's trigger is switched off after it starts, the tool it needs, the object)
    void OnStartState(IStateMachine* machine, const StateArgs& args) override;
    void OnEndState() override;
    // The animation and the effects start again and last `seconds`.
    void OnChangeLastTime(float seconds) override;

private:
    static engine::Task<void> Work(engine::Ref<CharacterStateCustomAnimation> self);
    void StartWork();
    void SetEffects(bool on);

    std::string aniName;
    std::string customObjId;
    float aniTime = 0.f;
    bool aniFlagDisableTrigger = false;
    EquipmentType reqEquip = EquipmentType::Nothing;
    engine::RoutineHandle _routine;
    double startTime = 0.0;
    engine::Ref<ICustomObjectView> myCustomObject;
};

} // namespace game
