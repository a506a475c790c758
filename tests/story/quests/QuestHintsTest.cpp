// What the quest targets, subtargets and hint behaviours ask the hint service to show, and the
// start and finish that each target reports.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "core/IGameController.h"
#include "data/records/AdventureMapData.h"
#include "data/records/VanData.h"
#include "engine/platform/Analytics.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestHintBehaviours.h"
#include "story/quests/QuestSubtargets.h"
#include "tests/story/StoryTestFakes.h"
#include "tests/story/quests/QuestFixture.h"

using namespace game;
using namespace questtest;

namespace {

// Notes every hint asked for, one line each.
class RecordingHints : public engine::Component, public IQuestHints {
public:
    // Both switching on and switching off are noted here; Take later drops the "off" lines.
    void ShowMapButtonHint(bool show, bool) override { shown.push_back(std::string("map button ") + (show ? "on" : "off")); }
    void ShowCampButtonHint(bool show, bool) override { shown.push_back(std::string("camp button ") + (show ? "on" : "off")); }
    ResourceView* ShowResourceOnLocationHint(const ItemProfile* item, std::optional<MiningType>, const std::string&, bool,
                                             const std::vector<ResourceView*>*, bool) override {
        // A missing item is written as "?" so that a wrong call shows up in the comparison instead
        // of crashing the test.
        shown.push_back("resource " + (item ? item->Id() : std::string("?")));
        return nullptr;
    }
    // This overload and the other empty ones leave no line behind, so an expected list cannot tell
    // whether they were called.
    ResourceView* ShowResourceOnLocationHint(MiningType, const std::vector<ResourceView*>&) override { return nullptr; }
    ResourceView* ShowResourceOnLocationHintFromTags(MiningType, const std::vector<std::string>&) override { return nullptr; }
    void ShowCustomComponentOnLocation(std::type_index) override {}
    void ShowCustomObjectHint(const std::string& id) override { shown.push_back("custom object " + id); }
    void ShowCraftAnyInBuilding(const BuildingProfile*) override {}
    void ShowBuildBuildingHint(const BuildingProfile* b, bool, std::function<void()>) override { shown.push_back("build " + b->Id()); }
    void ShowUpgradeBuildingHint(const BuildingProfile* b, std::function<void()>) override { shown.push_back("upgrade " + b->Id()); }
    void ShowCharacterEquipHint(const EquipmentItemProfile* item, bool, std::function<void()>, bool) override {
        shown.push_back("equip " + item->Id());
    }
    void ShowCharacterEquipHint(const EquipmentItemProfile* item, const std::string& characterId, bool, bool,
                                std::function<void()>, bool) override {
        shown.push_back("equip " + item->Id() + " on " + characterId);
    }
    void ShowFeedHint(const std::string& id, bool, std::function<void()>) override { shown.push_back("feed " + id); }
    bool ShowFeedingFirstItemHint(bool, std::function<void()>) override { return false; }
    void ShowHealHint(BuildingView*, const std::string&, bool, std::function<void()>) override {}
    void ShowCharacterHealHintByBuilding(CharacterView*, std::function<void()>) override {}
    // Reports success, so a caller that asks for a point on the map takes the hint as shown.
    bool ShowMapPoiHint(const std::string& id) override {
        shown.push_back("poi " + id);
        return true;
    }
    bool ShowMapPoiNearestEnemy() override { return false; }
    engine::Transform* ShowTaggedMapTile(const std::string&) override { return nullptr; }
    engine::Transform* ShowMapTileNearestWithPoint(engine::Vector3) override { return nullptr; }
    bool ShowNearestMapTile(LocationResourceType, float) override { return false; }

    // What was asked since the last look, minus the navigation buttons switched off.
    std::vector<std::string> Take() {
        // For example, "map button off" followed by "resource id-item-wood" gives just the
        // resource line. The record is emptied on each call, so tests also call this before the
        // step they measure, to discard what the set-up asked for.
        std::vector<std::string> kept;
        for (const std::string& s : shown) {
            if (s.find(" off") == std::string::npos) kept.push_back(s);
        }
        shown.clear();
        return kept;
    }
    std::vector<std::string> shown;
};

// The game controller, in the camp or on the map as the test says.
class Controller : public storytest::Controller {
public:
    engine::Event<bool>& OnAdventureMapOpened() override { return mapOpened; }
    engine::Event<bool>& OnLocationOpened() override { return locationOpened; }
    GameState CurrentState() const override { return onMap ? GameState::AdventureMap : GameState::Location; }
    engine::GameObject* AdventureMapController() const override { return map; }
    // The state and the map object change before the events fire, so a listener that reads
    // CurrentState already sees the new place. Opening raises only mapOpened with true; closing
    // raises mapOpened with false and then locationOpened with true.
    void OpenMap(bool open) {
        onMap = open;
        if (map) map->SetActive(open);
        mapOpened.Invoke(open);
        if (!open) locationOpened.Invoke(true);
    }
    engine::Event<bool> mapOpened;
    engine::Event<bool> locationOpened;
    engine::GameObject* map = nullptr;
    // A test may set this directly to change the place without raising an event.
    bool onMap = false;
};

// Adds the recording hint service and the controller to the quest world. Create it before building
// a target, because targets ask the container for these services.
struct HintWorld : QuestWorld {
    HintWorld() {
        auto* root = world.scene().FindFirst<GameContextRoot>();
        hints = &world.CreateWith<RecordingHints>("QuestHints");
        controller = &world.CreateWith<Controller>("GameController");
        controller->map = &world.Create("AdventureMap");
        // Matches onMap being false at the start: the world begins in the camp.
        controller->map->SetActive(false);
        root->container().BindInstance<IQuestHints>(*hints);
        root->container().BindInstance<IGameController>(*controller);
    }
    RecordingHints* hints = nullptr;
    Controller* controller = nullptr;
};

} // namespace

TEST(QuestHints, ItemTargetsPointAtWhatIsMissingInTheCampAndAtTheCampButtonOnTheMap) {
    HintWorld w;
    QuestTargetBase* target = w.Target(
        R"({"kind": "QuestTargetTakeResources", "items": [{"itemId": "id-item-wood", "amount": 2}, {"itemId": "id-item-stone", "amount": 1}]})");
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    // Covers the stone line in full, so wood is the only item still missing and the only one the
    // hint may name.
    w.Give(kStone, 1);
    // Throws away whatever activation and the new stone asked for, leaving only the result of
    // ShowHint below.
    w.hints->Take();
    target->ShowHint();
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"resource id-item-wood"}));

    w.controller->OpenMap(true);
    // ShowHint is not called again. A hint that is already showing must adapt to the change of
    // place by itself within a little over a second.
    w.world.StepSeconds(1.1);
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"camp button on"}));
    w.controller->OpenMap(false);
    // The same wait on the way back. Exactly one resource line is expected, so the hint may not
    // repeat itself on each frame.
    w.world.StepSeconds(1.1);
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"resource id-item-wood"})) << "back in the camp";
}

TEST(QuestHints, ABuildingTargetPointsAtTheFirstKindNotBuiltAndWaitsOnceForTheCamp) {
    HintWorld w;
    // The hut has to be in the design data before the target is built, because the quest table
    // rejects building ids it cannot find.
    auto tables = QuestTables();
    auto hut = std::make_unique<BuildingProfile>();
    hut->SetId("id-building-hut");
    tables.buildings.push_back(std::move(hut));
    w.gameData->SetTables(std::move(tables));
    QuestTargetBase* target =
        w.Target(R"({"kind": "QuestTargetCreateBuilding", "mustBeCreatedBuildings": ["id-building-tent", "id-building-hut"]})");
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    // Level 0 already counts as built. The tent comes first in the target's list, so the hint has
    // to skip it and name the hut.
    w.logic->AddBuilding(w.Tent(), 0);
    w.hints->Take();
    target->ShowHint();
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"build id-building-hut"}));

    // Sets the place without raising the map event, so the camp button lines below come only from
    // the three ShowHint calls.
    w.controller->onMap = true;
    for (int i = 0; i < 3; ++i) target->ShowHint();
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"camp button on", "camp button on", "camp button on"}));
    // Raises locationOpened, which the target has been waiting for. Three requests were made on
    // the map, yet one build hint must follow; a listener added per request would give three.
    w.controller->OpenMap(false);
    w.world.Step(2);
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"build id-building-hut"})) << "once, however often it was asked on the map";
    // Switching the target off must also end its wait, so the second return to the camp brings no
    // hint.
    target->SetIsActive(false);
    w.controller->OpenMap(false);
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{}));
}

// Two targets share one quest, so each event is expected twice with the same quest id. The id
// joins the episode's and the quest's names with an underscore: "Episode_1" and "Quest_1_0" give
// "Episode_1_Quest_1_0".
TEST(QuestHints, EachTargetReportsItsStartAndFinishOnceWithItsQuest) {
    HintWorld w;
    auto sink = std::make_shared<engine::RecordingAnalyticsSink>();
    w.world.engine().GetSystem<engine::AnalyticsHub>().AddSink(sink);
    const std::vector<engine::GameObject*> built = w.BuildQuest(
        R"({"kind": "QuestTargetContactWithFarm"}, {"kind": "QuestTargetCreateBuilding", "mustBeCreatedBuildings": ["id-building-tent"]})");
    ASSERT_EQ(built.size(), 1u);
    w.world.Step();
    std::vector<QuestTargetBase*> targets = built.front()->GetComponentsInChildren<QuestTargetBase>();
    ASSERT_EQ(targets.size(), 2u);
    for (QuestTargetBase* t : targets) {
        t->SetIsActive(true);
        t->SetIsActive(true);   // again: nothing more
    }
    // Neither target has been met at this point, so the finish event follows from switching a
    // target off, not from its progress.
    for (QuestTargetBase* t : targets) t->SetIsActive(false);
    std::vector<std::string> events;
    for (const engine::AnalyticsRecord& r : sink->records) {
        if (r.name != "QuestStart" && r.name != "QuestFinish") continue;
        // The sink keeps the service with each record. Keeping those of the first record's service
        // stops an event sent to several services from being counted more than once.
        if (r.service != sink->records.front().service) continue;   // one service's view
        // Checked before front() is read below, since that needs at least one parameter.
        ASSERT_EQ(r.params.size(), 1u);
        events.push_back(r.name + " " + r.params.front().first + "=" + r.params.front().second);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"QuestStart quest_id=Episode_1_Quest_1_0", "QuestStart quest_id=Episode_1_Quest_1_0",
                                                "QuestFinish quest_id=Episode_1_Quest_1_0", "QuestFinish quest_id=Episode_1_Quest_1_0"}));
}

// In each case Wren already wears the stone axe, and the hint gets a list of wanted items and how
// many of them must be worn.
TEST(QuestHints, TheEquipHintPicksTheItemToWear) {
    struct Case {
        const char* what;
        std::function<void(HintWorld&)> wear;
        std::vector<std::string> items;
        int needTotal;
        std::vector<std::string> expect;
    };
    // In the first case the iron axe is listed first but its slot holds the stone axe, while the
    // net's slot is empty, so the net is chosen. With only the iron axe listed, the occupied slot
    // is accepted. In the last case one of two items is worn and one is enough, so the missing net
    // is not asked for.
    const Case cases[] = {
        {"the empty slot wins over an earlier mismatch", [](HintWorld& w) { w.Equip(kWren, kAxe); },
         {"id-item-iron-axe", "id-item-net"}, 2, {"equip id-item-net on id-character-wren"}},
        {"a mismatch is chosen when nothing is empty", [](HintWorld& w) { w.Equip(kWren, kAxe); }, {"id-item-iron-axe"}, 1,
         {"equip id-item-iron-axe on id-character-wren"}},
        {"everything worn shows nothing", [](HintWorld& w) { w.Equip(kWren, kAxe); }, {"id-item-stone-axe"}, 1, {}},
        {"worn enough shows nothing", [](HintWorld& w) { w.Equip(kWren, kAxe); }, {"id-item-stone-axe", "id-item-net"}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HintWorld w;
        GameDataTables tables = QuestTables();
        // The iron axe shares the axe type, while the net gets a different type so that it needs
        // another slot.
        for (auto [id, type, level] : {std::tuple{"id-item-iron-axe", EquipmentType::Axe, 2}, std::tuple{"id-item-net", EquipmentType::Pick, 1}}) {
            auto profile = std::make_unique<EquipmentItemProfile>(ItemType::Tool);
            profile->SetId(id);
            profile->SetEquipmentType(type);
            profile->SetLevel(level);
            tables.items.push_back(std::move(profile));
        }
        // Installed before Wren is dressed and before the hint is set up, since both look up their
        // items by id in these tables.
        w.gameData->SetTables(std::move(tables));
        c.wear(w);
        auto& hint = w.world.CreateWith<QuestHintEquipCharacter>("EquipHint");
        hint.Setup({std::string(kWren), c.items, c.needTotal});
        // Clears earlier requests so that the comparison holds only what Show asks for, which may
        // be nothing.
        w.hints->Take();
        hint.Show();
        EXPECT_EQ(w.hints->Take(), c.expect);
    }
}

TEST(QuestHints, SubtargetsCountFromTheQuestsOwnStartAndKeepWhatWasReached) {
    HintWorld w;
    // These two numbers become part of the stored counter's name: 3 and 2 give "ep3-q2". Without a
    // quest started first, the subtargets would have no quest of their own to count from.
    w.logic->StartQuest(3, 2);
    AdventureMapData& map = w.logic->AdventureMapsData();
    // Two battles are in the profile before the subtarget first looks, so they must not count
    // towards it.
    map.DoBattlesPoi() = {"a", "b"};

    auto& battles = w.world.CreateWith<QuestSubtargetDoBattles>("Battles");
    battles._total = 2;
    // The first reading also stores the starting count of 2. The value is the current count less
    // that start: 2 - 2 = 0 here, and 3 - 2 = 1 once "c" is added.
    EXPECT_EQ(battles.GetCurrentValue(), 0);
    EXPECT_EQ(w.logic->GetParameterValue("DoBattlesFor-ep3-q2-StartCounter"), "2") << "kept in the profile, per quest";
    map.DoBattlesPoi().push_back("c");
    EXPECT_EQ(battles.GetCurrentValue(), 1);
    // A new component with no memory of its own reads the stored 2 and again gets 3 - 2 = 1.
    // Taking a new start from the current three battles would give 0.
    auto& again = w.world.CreateWith<QuestSubtargetDoBattles>("BattlesAfterRestart");
    EXPECT_EQ(again.GetCurrentValue(), 1) << "the start survives a restart";

    auto& openMap = w.world.CreateWith<QuestSubtargetOpenAdvMap>("OpenMap");
    EXPECT_EQ(openMap.GetCurrentValue(), 0);
    w.controller->OpenMap(true);
    EXPECT_EQ(openMap.GetCurrentValue(), 1);
    w.controller->OpenMap(false);
    // The value stays at 1 after the map closes: it records that the map was opened, not that it
    // is open now.
    EXPECT_EQ(openMap.GetCurrentValue(), 1) << "the camp's tasks of the same list can follow";

    auto& visits = w.world.CreateWith<QuestSubtargetVisitMapPOIs>("Visits");
    // One of the three listed points is in the visited list, so the value is 1. Unlike the
    // battles, no starting count is taken off.
    visits.poiId = {"p1", "p2", "p3"};
    map.VisitedPoi() = {"p2"};
    EXPECT_EQ(visits.GetCurrentValue(), 1) << "a visit before the quest counts";
    // Nothing has been taken from the record since the world was made, so this single line also
    // shows that the earlier subtargets asked for no other lasting hint.
    EXPECT_EQ(w.hints->Take(), (std::vector<std::string>{"map button on"})) << "the count grew, in the camp";
}
