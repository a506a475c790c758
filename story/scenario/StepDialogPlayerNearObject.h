#pragma once
#include <string>

#include "engine/scene/Ref.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class IAdventureMapMover;
class IDialogueSystem;
class IPlayerLogic;

// Rides on a step: plays a dialogue once, the first time two named objects come within reach.
// A player parameter remembers that it has played, also across restarts. It never ends its step.
class StepDialogPlayerNearObject : public GameScenarioAdditionalStepBase {
public:
    void OnStartStep(IGameScenarioStep& step) override;
    void OnEndStep(IGameScenarioStep& step) override;
    void ScanDistance();

    std::string objectName1;
    std::string objectName2;
    float actionDistance = 0.0f;
    std::string dialogId;
    // The player parameter that marks the dialogue as played.
    std::string dialogEventName;

    // engine
    void Reflect(engine::Fields& f) override;

protected:
    // The dialogue to play now, the flag it sets, and whether the van on the map is held meanwhile.
    virtual std::string DialogToPlay() const { return dialogId; }
    virtual std::string FlagName() const { return dialogEventName; }
    virtual bool HoldsTheVan() const { return true; }
    void Inject();
    bool ObjectsNear();

    IPlayerLogic* _playerLogic = nullptr;
    IDialogueSystem* _dialogSystem = nullptr;
    engine::Ref<engine::GameObject> obj1;
    engine::Ref<engine::GameObject> obj2;
};

// The ruins' first dialogue on the adventure map, which depends on whether the farm is running.
class StepDialogPlayerNearRuinsBandit : public StepDialogPlayerNearObject {
public:
    static constexpr const char* kShownParameter = "adv-map-ruins-show-init-dialog";
    static constexpr const char* kFarmStateParameter = "custom_object_farm_state";

protected:
    std::string DialogToPlay() const override;
    std::string FlagName() const override { return kShownParameter; }
    bool HoldsTheVan() const override { return false; }
};

} // namespace game
