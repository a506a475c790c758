#pragma once
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class AdventureMapController;

// Additional steps the story uses on the adventure map.

// Switches the map's taps and camera movement once the map is open: at once when it is, else on
// the first frame it is; nothing when its step ends first.
class StepAdvMapInteractionStartEnabler : public GameScenarioAdditionalStepBase {
public:
    void OnStartStep(IGameScenarioStep& step) override;
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _enable = false;

private:
    engine::Task<> WaitForTheMap();
    engine::RoutineHandle _wait;
};

// The same switch when its step ends, whether the map is open or not.
class StepAdvMapInteractionEndEnabler : public GameScenarioAdditionalStepBase {
public:
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;

    bool _enable = true;
};

// Gives the two answers of a map point's dialogue the story's own actions, as soon as the point
// is on the open map (looked for every second while the step runs).
class StepInjectMapPoiDialogueChoices : public GameScenarioAdditionalStepBase {
public:
    enum class DialogueChoiceAction { None = 0, OpenAdventureMap = 1, OpenLocation = 2, OpenBattle = 3 };

    void OnStartStep(IGameScenarioStep& step) override;
    void OnEndStep(IGameScenarioStep& step) override;
    void Reflect(engine::Fields& f) override;
    // Runs the action of answer `index` (0 or 1); none when the list has no such entry.
    void RunChoiceAction(size_t index);

    std::string _poiId;
    std::vector<DialogueChoiceAction> _choiceActions;
    int locationIndex = 0;

private:
    void Scan();
};

} // namespace game

template <>
struct engine::EnumNames<game::StepInjectMapPoiDialogueChoices::DialogueChoiceAction> {
    using E = game::StepInjectMapPoiDialogueChoices::DialogueChoiceAction;
    static constexpr engine::EnumEntry<E> entries[] = {
        {E::None, "None"}, {E::OpenAdventureMap, "OpenAdventureMap"}, {E::OpenLocation, "OpenLocation"}, {E::OpenBattle, "OpenBattle"}};
};
