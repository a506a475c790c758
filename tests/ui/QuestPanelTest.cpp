// The quest panel on the camp's main screen: one line per target of the current quest, its
// counts green once met, a tap asking the target for its hint, the lines leaving once the quest
// is met and the next quest's lines taking their place. The story's real quest kinds are not
// needed: targets here answer what the test sets.
#include "ShippedCamp.h"
#include "core/GameContextRoot.h"
#include "data/hints/IHintSystem.h"
#include "data/items/GameData.h"
#include "data/quests/EpisodeInfo.h"
#include "data/quests/IQuestTarget.h"
#include "data/quests/QuestInfo.h"
#include "engine/rx/ReactiveProperty.h"
#include "ui/meta/QuestView.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kPanel = "SafeArea/QuestPanel";

class FakeTarget : public engine::Component, public IQuestTarget {
public:
    engine::Event<bool>& OnChangeActivity() override { return onChangeActivity; }
    const std::string& TitleId() const override { return title; }
    QuestTargetHintMode HintMode() const override { return mode; }
    const engine::IReadOnlyReactiveProperty<int>& CurrentValue() const override { return current; }
    int TargetValue() const override { return target; }
    bool IsActive() const override { return true; }
    void SetIsActive(bool) override {}
    bool IsCompleted(const IPlayerData&) override { return current.Value() >= target; }
    void ShowHint() override {}
    void ShowHintByUser() override { ++hintsAsked; }

    engine::Event<bool> onChangeActivity;
    std::string title = "text-id-item-wood1-name";
    QuestTargetHintMode mode = QuestTargetHintMode::Default;
    engine::ReactiveProperty<int> current{0};
    int target = 3;
    int hintsAsked = 0;
};

// The shipped camp with one episode of two quests: the first with two targets, the second with one.
struct CampWithQuests {
    ShippedCamp camp;
    FakeTarget* wood = nullptr;
    FakeTarget* stone = nullptr;
    FakeTarget* next = nullptr;
    int episodeIndex = 0;  // after the shipped story's own episodes

    explicit CampWithQuests(QuestTargetHintMode woodMode = QuestTargetHintMode::Default) {
        auto* design = camp.world.scene().FindFirst<GameData>();
        episodeIndex = static_cast<int>(design->gameObject().GetComponentsInChildren<EpisodeInfo>(true).size());
        engine::GameObject& episode = camp.world.Create("Episode1", &design->gameObject());
        episode.AddComponent<EpisodeInfo>();
        engine::GameObject& first = camp.world.Create("Quest1", &episode);
        first.AddComponent<QuestInfo>();
        wood = &camp.world.CreateWith<FakeTarget>("Wood", &first);
        wood->mode = woodMode;
        stone = &camp.world.CreateWith<FakeTarget>("Stone", &first);
        stone->title = "text-id-item-stone1-name";
        stone->target = 1;
        engine::GameObject& second = camp.world.Create("Quest2", &episode);
        second.AddComponent<QuestInfo>();
        next = &camp.world.CreateWith<FakeTarget>("Fibre", &second);
        next->title = "text-id-item-fibre1-name";
        auto loaded = design->Load();
        camp.world.Step();
        camp.player->StartQuest(episodeIndex, 0);
        // The shipped story's first quest was on the panel: its lines slide away first.
        camp.world.StepSeconds(3.0);
    }

    std::vector<QuestView*> Lines() {
        return camp.Hud(kPanel).GetComponentsInChildren<QuestView>(false);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (QuestView* line : Lines()) texts.push_back(camp.TextOf(*line->gameObject().GetChild(0)->GetChild(1)));
        return texts;
    }
};

} // namespace

TEST(QuestPanel, ComposesTitleAndCountsGreenWhereMet) {
    using Count = QuestView::Count;
    const std::string g = "<color=#30ad30>", e = "</color>";
    const struct {
        const char* name;
        std::vector<Count> parts;
        int current, target;
        std::string expected;
    } cases[] = {
        {"one count, not met", {}, 1, 3, "Wood    1/3"},
        {"one count, met", {}, 4, 3, g + "Wood    4/3" + e},
        {"items, one met", {{"Stone", 2, 2}, {"Fibre", 1, 5}}, 0, 0,
         "Wood\n" + g + "    Stone:   2/2" + e + "\n    Fibre:   1/5"},
        {"items, all met", {{"Stone", 2, 2}, {"Fibre", 5, 5}}, 0, 0,
         g + "Wood\n" + g + "    Stone:   2/2" + e + "\n" + g + "    Fibre:   5/5" + e + e},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuestView::Compose("Wood", c.parts, c.current, c.target), c.expected);
    }
}

TEST(QuestPanel, ShowsOneLinePerTargetOfTheCurrentQuestAndFollowsItsCounts) {
    CampWithQuests run;
    ASSERT_EQ(run.Lines().size(), 2u);
    EXPECT_EQ(run.Texts(), (std::vector<std::string>{"Wood    0/3", "Stone    0/1"}));
    const std::vector<QuestView*> before = run.Lines();

    run.wood->current.SetValue(2);
    run.camp.world.Step();
    EXPECT_EQ(run.Texts()[0], "Wood    2/3");
    // The same quest delivered again keeps its lines.
    run.camp.player->StartQuest(run.episodeIndex, 0);
    run.camp.world.StepSeconds(0.5);
    EXPECT_EQ(run.Lines(), before);

    // A quest the design data does not have leaves the panel empty.
    run.camp.player->StartQuest(run.episodeIndex + 4, 0);
    run.camp.world.StepSeconds(2.5);
    EXPECT_TRUE(run.Lines().empty());
}

TEST(QuestPanel, AMetQuestLeavesWithinAScanAndTheNextOneTakesItsPlace) {
    CampWithQuests run;
    QuestView* first = run.Lines().at(0);
    const float restX = dynamic_cast<engine::RectTransform&>(first->gameObject().GetChild(0)->transform()).anchoredPosition().x;
    run.wood->current.SetValue(3);
    run.stone->current.SetValue(1);
    run.camp.world.StepSeconds(QuestsController::kScanSeconds + 0.05);
    EXPECT_TRUE(first->IsLeaving());
    EXPECT_EQ(run.Texts()[0], "<color=#30ad30>Wood    3/3</color>");
    run.camp.world.StepSeconds(1.0);
    auto& back = dynamic_cast<engine::RectTransform&>(first->gameObject().GetChild(0)->transform());
    EXPECT_GT(back.anchoredPosition().x, restX) << "the line slides off to the right";
    run.camp.world.StepSeconds(1.1);
    EXPECT_TRUE(run.Lines().empty());

    run.camp.player->StartQuest(run.episodeIndex, 1);
    run.camp.world.StepSeconds(0.5);
    EXPECT_EQ(run.Texts(), (std::vector<std::string>{"Fibre    0/3"}));
}

TEST(QuestPanel, ATapAsksTheTargetForItsHint) {
    CampWithQuests run;
    run.camp.world.StepSeconds(1.0);   // the line has slid in
    run.camp.Tap(run.Lines().at(1)->gameObject());
    EXPECT_EQ(run.stone->hintsAsked, 1);
    EXPECT_EQ(run.wood->hintsAsked, 0);
    const std::vector<std::string> taps = run.camp.TappedButtons();
    ASSERT_FALSE(taps.empty());
    EXPECT_EQ(taps.back(), "quest_info_panel");
}

TEST(QuestPanel, ATargetAwaitingThePlayerGlowsAfterAQuietSpellUntilAHintCloses) {
    CampWithQuests run(QuestTargetHintMode::MoveCameraAndHideScreen);
    auto glowOf = [&](size_t i) { return run.Lines().at(i)->gameObject().GetChild(0)->GetChild(0)->activeSelf(); };
    // The lines came 3 s ago (the fixture's wait); the change comes a second before they glow.
    run.camp.world.StepSeconds(QuestView::kGlowDelaySeconds - 4.0);
    run.wood->current.SetValue(1);   // a change starts the quiet spell again
    run.camp.world.StepSeconds(QuestView::kGlowDelaySeconds - 1.0);
    EXPECT_FALSE(glowOf(0));
    run.camp.world.StepSeconds(1.5);
    EXPECT_TRUE(glowOf(0));
    EXPECT_FALSE(glowOf(1)) << "a target in the default mode never glows";
    auto* hints = GameContextRoot::Services().Resolve<IHintSystem>();
    ASSERT_NE(hints, nullptr);
    hints->OnHintPointerClosed().Invoke();
    EXPECT_FALSE(glowOf(0));
}

namespace {

// A target that collects items: what it needs and what the storage holds of each.
class FakeItemsTarget : public FakeTarget, public IQuestTargetTakeResources {
public:
    std::vector<ItemPtr> NeedItems() override { return needed; }
    std::vector<int> TakedItems() override { return held; }
    bool ShowListItemsFor1Item() const override { return listOne; }
    std::vector<ItemPtr> needed;
    std::vector<int> held;
    bool listOne = false;
};

// A target of several tasks.
class FakeTasksTarget : public FakeTarget, public IQuestTargetDoTasks {
public:
    std::vector<std::string> TaskNames() override { return names; }
    std::vector<int> TaskCountsCurrent() override { return current; }
    std::vector<int> TaskCountsTotal() override { return total; }
    std::vector<std::string> names;
    std::vector<int> current, total;
};

} // namespace

// The counted parts of a line: one per needed item when a target needs several (or asks for the
// list), one per task of a task list, else none (the line shows the target's own value).
TEST(QuestPanel, ListsEachNeededItemOrTaskOnALineOfItsOwn) {
    ShippedCamp camp;
    using Count = QuestView::Count;
    auto same = [](const std::vector<Count>& a, const std::vector<Count>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].name != b[i].name || a[i].current != b[i].current || a[i].total != b[i].total) return false;
        }
        return true;
    };
    auto& axe = camp.world.CreateWith<FakeItemsTarget>("Axe");  // the axe's wood and stone
    axe.needed = {camp.Stack("id-item-wood1", 3), camp.Stack("id-item-stone1", 2)};
    axe.held = {1, 2};
    EXPECT_TRUE(same(QuestView::PartsOf(axe), {Count{"Wood", 1, 3}, Count{"Stone", 2, 2}}));
    EXPECT_EQ(QuestView::Compose("Gather", QuestView::PartsOf(axe), 3, 5),
              "Gather\n    Wood:   1/3\n<color=#30ad30>    Stone:   2/2</color>");

    auto& wood = camp.world.CreateWith<FakeItemsTarget>("Wood");  // one item: the plain count, unless the target asks for the list
    wood.needed = {camp.Stack("id-item-wood1", 1)};
    wood.held = {0};
    EXPECT_TRUE(QuestView::PartsOf(wood).empty());
    wood.listOne = true;
    EXPECT_TRUE(same(QuestView::PartsOf(wood), {Count{"Wood", 0, 1}}));

    auto& build = camp.world.CreateWith<FakeTasksTarget>("Build");
    build.names = {"Workbench", "Campfire"};
    build.current = {1, 0};
    build.total = {1, 1};
    EXPECT_TRUE(same(QuestView::PartsOf(build), {Count{"Workbench", 1, 1}, Count{"Campfire", 0, 1}}));

    auto& plain = camp.world.CreateWith<FakeTarget>("Plain");
    EXPECT_TRUE(QuestView::PartsOf(plain).empty());
}
