#pragma once
#include <string>
#include <vector>

#include "data/quests/IQuestTarget.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class IHintSystem;

// One line of the quest panel: what a quest target asks and how far the player is, green once
// met. A tap asks the target for its hint. A target that wants the player to act lights the
// line's glow when its counts have not moved for a while.
class QuestView : public engine::Component {
public:
    static constexpr const char* kMetColorOpen = "<color=#30ad30>";
    static constexpr const char* kMetColorClose = "</color>";
    static constexpr const char* kPreSpace = "    ";
    static constexpr double kSlideInSeconds = 1.0;
    static constexpr double kLeaveSeconds = 2.0;
    static constexpr double kGlowDelaySeconds = 10.0;
    static constexpr double kPollSeconds = 1.0;

    // One counted part of a target: a needed item or a task.
    struct Count {
        std::string name;
        int current = 0;
        int total = 0;
    };
    // The line's text: the title and its counts, each met count and, when all are met, the whole
    // text in green. Without parts, the target's own value against its goal follows the title.
    static std::string Compose(const std::string& title, const std::vector<Count>& parts, int current, int target);
    // The counted parts of a target: one per needed item of an item-collecting target (when it
    // needs more than one, or asks for the list anyway), else one per task of a task list, else none.
    static std::vector<Count> PartsOf(IQuestTarget& target);

    void Setup(IQuestTarget* questTarget);
    // The quest is done: the line slides off to the right and removes itself.
    void OnQuestCompleted();
    void OnClick();
    void OnOnShowQuestAnimationStartHandler() {}

    IQuestTarget* Target() const { return _questTarget.Get(); }
    bool IsLeaving() const { return _leaving; }
    // services (the composition root's; tests may hand their own)
    void SetHintSystem(IHintSystem* hintSystem) { _hintSystem = hintSystem; }

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void UpdateCounts();
    // A task list's counts can move without its value: they are compared every second.
    void UpdateIfChanged();
    void UpdateShowActivityHintIfNeed();
    void ResetNeedActivityEffect();
    void Unbind();
    void OnChangeActivityHandler(bool) { UpdateCounts(); }

    IHintSystem* _hintSystem = nullptr;
    engine::Ref<IQuestTarget> _questTarget;
    engine::Ref<engine::Text> _questDescriptionMultiline;
    engine::Ref<engine::RectTransform> _backTransform;
    engine::Ref<engine::GameObject> backGlow;
    engine::Disposable _disp;
    engine::Tween _slide;
    bool _needActivityHint = false;
    bool _leaving = false;
    std::vector<int> _prevTaskCounts;
    bool _taskCountsRead = false;
};

// The quest panel of the camp's screen: one line per target of the current quest. It rebuilds
// when the story moves to another quest and lets the lines go as soon as the quest is met.
class QuestsController : public engine::Component {
public:
    static constexpr double kScanSeconds = 0.3;

    const std::vector<engine::Ref<QuestView>>& Lines() const { return _actualQuests; }

    // engine
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void UpdateQuestsList(std::pair<int, int> value);
    void ScanCompletedCurrentQuest();
    void ClearList();

    engine::Ref<QuestView> questViewTemplate;
    std::vector<engine::Ref<QuestView>> _actualQuests;
    std::pair<int, int> _prevValue{-1, -1};
    engine::Disposable _episodeQuest;
};

} // namespace game
