#include "story/scenario/GameScenarioStepQuest.h"

#include <cctype>
#include <vector>

#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/quests/QuestInfo.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

namespace {

constexpr const char* kScanCompleteQuest = "ScanCompleteQuest";
constexpr const char* kShowQuestHint = "ShowQuestHint";
// Targets look for what they point at only once the scene has settled after the quest starts.
constexpr int kHintDelayFrames = 5;

} // namespace

std::string GameScenarioStepQuest::QuestIdFromName(const std::string& name) {
    // Pieces between runs of non-digits; the first holds the digits at the very start of the name
    // (empty when it starts otherwise), so the episode and quest are pieces 1 and 2.
    std::vector<std::string> pieces(1);
    bool inSeparator = false;
    for (char c : name) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (inSeparator) pieces.emplace_back();
            inSeparator = false;
            pieces.back().push_back(c);
        } else {
            inSeparator = true;
        }
    }
    if (pieces.size() < 3) return {};
    return "id-quest-ep" + pieces[1] + "-q" + pieces[2];
}

std::string GameScenarioStepQuest::StepId() {
    if (!_id.empty()) return _id;
    _id = QuestIdFromName(gameObject().GetName());
    if (_id.empty()) {
        // Offers could never name this step; the object's name at least keeps it distinct.
        engine::Log::Error("Quest step '" + gameObject().GetName() +
                           "' has no id and its name holds no episode and quest numbers");
        _id = gameObject().GetName();
    }
    return _id;
}

void GameScenarioStepQuest::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _gameData = services.Resolve<IGameData>();
    _playerLogic = services.Resolve<IPlayerLogic>();
}

void GameScenarioStepQuest::ActivateNow() {
    GameScenarioStepBase::ActivateNow();
    Inject();
    if (!_playerLogic) {
        engine::Log::Error("Quest step '" + StepId() + "' has no player service; it cannot run");
        return;
    }
    _playerLogic->StartQuest(episodeIndex, questIndex);
    SetTargetsActive(true);
    CallRepeating(kScanCompleteQuest, 1.0, 1.0, [this] { ScanCompleteQuest(); });
}

void GameScenarioStepQuest::SetTargetsActive(bool active) {
    const QuestInfo* quest = _gameData ? _gameData->GetQuest({episodeIndex, questIndex}) : nullptr;
    if (!quest) {
        // The step keeps running (the story must not skip a quest silently), but says why once.
        if (!_missingQuestLogged) {
            engine::Log::Error("Quest step '" + StepId() + "': the design data has no quest " +
                               std::to_string(questIndex) + " in episode " + std::to_string(episodeIndex) +
                               "; the step cannot end");
            _missingQuestLogged = true;
        }
        return;
    }
    for (const engine::Ref<IQuestTarget>& ref : quest->Targets()) {
        IQuestTarget* target = ref.Get();
        if (!target) {
            if (active) engine::Log::Error("Quest step '" + StepId() + "' has a missing target; the step cannot end");
            continue;
        }
        target->SetIsActive(active);
        if (!active) continue;
        engine::Ref<IQuestTarget> later = ref;
        CallAfterFrames(kShowQuestHint, kHintDelayFrames, [later] {
            if (IQuestTarget* t = later.Get()) t->ShowHint();
        });
    }
}

void GameScenarioStepQuest::ScanCompleteQuest() {
    if (!_playerLogic || !_playerLogic->QuestCompleted(episodeIndex, questIndex)) return;
    CancelCalls(kScanCompleteQuest);
    SetTargetsActive(false);
    _playerLogic->ApplyQuest(episodeIndex, questIndex);
    SendFinishedStepEvent();
}

void GameScenarioStepQuest::FinishNow() {
    // Hints still waiting for their frame belong to a quest that is over.
    CancelCalls(kShowQuestHint);
    CancelCalls(kScanCompleteQuest);
    GameScenarioStepBase::FinishNow();
}

void GameScenarioStepQuest::Reflect(engine::Fields& f) {
    GameScenarioStepBase::Reflect(f);
    f("episodeIndex", episodeIndex);
    f("questIndex", questIndex);
}

} // namespace game
