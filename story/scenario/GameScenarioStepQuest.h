#pragma once
#include <string>

#include "story/scenario/GameScenarioStepBase.h"

namespace game {

class IGameData;
class IPlayerLogic;

// A story step that is one quest: it makes the quest the profile's current one, switches the
// quest's targets on, and ends once every target is met, after paying the quest's reward.
class GameScenarioStepQuest : public GameScenarioStepBase {
public:
    // The id offers name this step by: the one set in the scene, or else made from the first two
    // digit groups of the object's name ("Quest_3_7" gives "id-quest-ep3-q7").
    std::string StepId() override;
    void ActivateNow() override;
    void FinishNow() override;
    bool IsQuestStep() const override { return true; }

    void ScanCompleteQuest();

    // The id a step object of that name gets; empty when the name has too few digit groups.
    static std::string QuestIdFromName(const std::string& name);

    int episodeIndex = 0;
    int questIndex = 0;

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void SetTargetsActive(bool active);

    IGameData* _gameData = nullptr;
    IPlayerLogic* _playerLogic = nullptr;
    bool _missingQuestLogged = false;
};

} // namespace game
