// The quest targets that send the player to the adventure map: how visits, interactions, the
// battle of an enemy point and the van's sight move them on, and where they hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuestFixture.h"
#include "tests/ui/ShippedCamp.h"
#include "core/GameContextRoot.h"
#include "core/IBattleScene.h"
#include "core/IGameController.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/MapPointOfInterest.h"
#include "story/quests/IQuestHints.h"
#include "story/quests/QuestTargetsMap.h"

using namespace game;

namespace {

class TestBattle : public engine::Component, public IBattleController {
public:
    void Setup(engine::Component*) override {}
};

// The game as the map's targets hear it: the points' visits and interactions, the map opening and
// closing, and a battle scene a test puts up and takes down.
class MapGame : public engine::Component, public IGameController {
public:
    engine::Event<bool>& OnAdventureMapOpened() override { return mapOpened; }
    engine::Event<bool>& OnBattleOpened() override { return other; }
    engine::Event<bool>& OnLocationOpened() override { return other; }
    IGameStage* CurStage() const override { return nullptr; }
    GameState CurrentState() const override { return GameState::Location; }
    GameState PrevState() const override { return GameState::Location; }
    LocationStartParamT LocationStartParam() const override { return LocationStartParamT::None; }
    void SetLocationStartParam(LocationStartParamT) override {}
    engine::GameObject* AdventureMapController() const override { return map.Get(); }
    void OpenLocation(int, std::vector<std::shared_ptr<TileMapData>>) override {}
    void OpenAdventureMap() override {}
    void OpenBattle(engine::Component*) override {}
    IBattleController* Battle() const override { return battle.Get(); }
    engine::Disposable AddInteractedWithPoiListener(PoiListener listener) override { return interacted.Subscribe(std::move(listener)); }
    engine::Disposable AddVisitedPoiListener(PoiListener listener) override { return visited.Subscribe(std::move(listener)); }
    void EnableSelection(bool) override {}
    void SetUiVisible(bool, bool) override {}

    engine::Event<bool> mapOpened;
    engine::Event<bool> other;
    engine::Event<engine::Component*> visited;
    engine::Event<engine::Component*> interacted;
    engine::Ref<engine::GameObject> map;
    engine::Ref<TestBattle> battle;
};

// The hints the targets ask for, as a log.
class RecordingHints : public engine::Component, public IQuestHints {
public:
    void ShowMapButtonHint(bool show, bool) override { log.push_back(show ? "map button" : "map button off"); }
    void ShowCampButtonHint(bool show, bool) override { log.push_back(show ? "camp button" : "camp button off"); }
    ResourceView* ShowResourceOnLocationHint(const ItemProfile*, std::optional<MiningType>, const std::string&, bool,
                                             const std::vector<ResourceView*>*, bool) override {
        return nullptr;
    }
    ResourceView* ShowResourceOnLocationHint(MiningType, const std::vector<ResourceView*>&) override { return nullptr; }
    ResourceView* ShowResourceOnLocationHintFromTags(MiningType, const std::vector<std::string>&) override { return nullptr; }
    void ShowCustomComponentOnLocation(std::type_index) override {}
    void ShowCustomObjectHint(const std::string&) override {}
    void ShowCraftAnyInBuilding(const BuildingProfile*) override {}
    void ShowBuildBuildingHint(const BuildingProfile*, bool, std::function<void()>) override {}
    void ShowUpgradeBuildingHint(const BuildingProfile*, std::function<void()>) override {}
    void ShowCharacterEquipHint(const EquipmentItemProfile*, bool, std::function<void()>, bool) override {}
    void ShowCharacterEquipHint(const EquipmentItemProfile*, const std::string&, bool, bool, std::function<void()>, bool) override {}
    void ShowFeedHint(const std::string&, bool, std::function<void()>) override {}
    bool ShowFeedingFirstItemHint(bool, std::function<void()>) override { return false; }
    void ShowHealHint(BuildingView*, const std::string&, bool, std::function<void()>) override {}
    void ShowCharacterHealHintByBuilding(CharacterView*, std::function<void()>) override {}
    bool ShowMapPoiHint(const std::string& poiId) override {
        log.push_back("pointer on " + poiId);
        return true;
    }
    bool ShowMapPoiNearestEnemy() override { return false; }
    engine::Transform* ShowTaggedMapTile(const std::string&) override { return nullptr; }
    engine::Transform* ShowMapTileNearestWithPoint(engine::Vector3) override { return nullptr; }
    bool ShowNearestMapTile(LocationResourceType, float) override { return false; }
    std::vector<std::string> log;
};

struct MapTargets : ::testing::Test, questtest::QuestWorld {
    MapTargets() {
        engine::Container& services = world.scene().FindFirst<GameCompositionRoot>()->container();
        services.BindInstance<IGameController>(game);
        services.BindInstance<IQuestHints>(hints);
        mapObject.SetActive(false);
        game.map = engine::Ref<engine::GameObject>(&mapObject);
        mine = &world.Create("Wolves").AddComponent<MapPointOfInterest>()->gameObject();
        mine->GetComponent<MapPointOfInterest>()->SetId("Wolves_01");
        other = &world.Create("Chest").AddComponent<MapPointOfInterest>()->gameObject();
        other->GetComponent<MapPointOfInterest>()->SetId("Chest_01");
    }
    engine::Component* Point(engine::GameObject* object) { return object->GetComponent<MapPointOfInterest>(); }

    MapGame& game = world.CreateWith<MapGame>("GameController");
    RecordingHints& hints = world.CreateWith<RecordingHints>("Hints");
    engine::GameObject& mapObject = world.Create("AdventureMapController");
    engine::GameObject* mine = nullptr;
    engine::GameObject* other = nullptr;
};

// What happens to a target, step by step: a activates it; v and i visit and interact with its
// point, o visits another point, s saves a visit of its point as an earlier run did; w saves a
// won battle at its point (the battle and the enemy point's visit), l a lost one (the battle
// only), y a won battle at another point; b puts a battle scene up, h hides it, x takes it down;
// ? tests the target expecting it unmet, ! expecting it met.
struct StatesCase {
    const char* name;
    const char* target;
    const char* steps;
};

class MapTargetStates : public MapTargets, public ::testing::WithParamInterface<StatesCase> {};

TEST_P(MapTargetStates, MoveOnAsThePlayerDoes) {
    const StatesCase& c = GetParam();
    QuestTargetBase* target = Target(c.target);
    ASSERT_NE(target, nullptr);
    const std::string steps = c.steps;
    for (size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE("step " + std::to_string(at) + " '" + steps[at] + "' of " + steps);
        switch (steps[at]) {
            case 'a': target->SetIsActive(true); break;
            case 'v': game.visited.Invoke(Point(mine)); break;
            case 'o': game.visited.Invoke(Point(other)); break;
            case 's': logic->AddAdvMapVisitedPoi("Wolves_01", 0, false); break;
            case 'i': game.interacted.Invoke(Point(mine)); break;
            case 'w':
                logic->AddBattleInPoi("Wolves_01", -1.f, 0);
                logic->AddAdvMapVisitedPoi("Wolves_01", 0, true);
                break;
            case 'l': logic->AddBattleInPoi("Wolves_01", -1.f, 0); break;
            case 'y':
                logic->AddBattleInPoi("Chest_01", -1.f, 0);
                logic->AddAdvMapVisitedPoi("Chest_01", 0, true);
                break;
            case 'b': game.battle = engine::Ref<TestBattle>(&world.CreateWith<TestBattle>("Battle")); break;
            case 'h': game.battle->gameObject().SetActive(false); break;
            case 'x':
                world.scene().Destroy(game.battle->gameObject());
                world.Step();
                break;
            case '?': EXPECT_FALSE(target->IsCompleted(*logic)); break;
            case '!': EXPECT_TRUE(target->IsCompleted(*logic)); break;
            default: FAIL() << "unknown step";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MapTargetStates,
    ::testing::Values(
        StatesCase{"VisitCountsItsOwnPoint", R"({"kind": "QuestTargetVisitMapPoi", "pointOfInterestId": "Wolves_01"})", "ao?i?v!"},
        StatesCase{"VisitBeforeTheQuestStarted", R"({"kind": "QuestTargetVisitMapPoi", "pointOfInterestId": "Wolves_01"})", "va!"},
        // saved by an earlier run of the game, which closed before the quest's test
        StatesCase{"VisitSavedBeforeARestart", R"({"kind": "QuestTargetVisitMapPoi", "pointOfInterestId": "Wolves_01"})", "sa!"},
        StatesCase{"InteractionCountsNotTheVisit", R"({"kind": "QuestTargetInteractWithMapPoi", "pointOfInterestId": "Wolves_01"})",
                   "av?i!"},
        // the battle seen running, then seen gone, then met
        StatesCase{"EnemyVisitThenItsBattle", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})",
                   "ao?v?b??x?!"},
        // before the battle loads the test keeps waiting
        StatesCase{"EnemyWithoutABattleWaits", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})",
                   "av????b?h?!"},
        StatesCase{"EnemyOnlyInteracted",
                   R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01", "onlyInteracted": true})",
                   "av?b??i?x?!"},
        // saved by an earlier run that was closed on the battle's results
        StatesCase{"EnemyWonBeforeARestart", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})", "wa!"},
        // the result is saved while the battle's scene is still up: met once it is gone
        StatesCase{"EnemyWonWhileItsBattleIsUp", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})",
                   "abw??x!"},
        StatesCase{"EnemyLostBeforeARestartWaits", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})",
                   "la?"},
        StatesCase{"EnemyWonElsewhereBeforeARestart", R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})",
                   "ya?"},
        // the fight needed the interaction, whatever its result
        StatesCase{"EnemyOnlyInteractedFoughtBeforeARestart",
                   R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01", "onlyInteracted": true})",
                   "la!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTargets, APointSetCountsEachSavedVisitOnItsOwnLine) {
    QuestTargetBase* target = Target(R"({"kind": "QuestTargetVisitMapPoiSet", "pointOfInterestIds": ["Wolves_01", "Chest_01"],
                                         "targetTitles": ["text-id-wolves", "text-id-chest"]})");
    ASSERT_NE(target, nullptr);
    auto* lines = dynamic_cast<IQuestTargetDoTasks*>(target);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->TaskNames().size(), 2u);
    EXPECT_EQ(lines->TaskCountsTotal(), (std::vector<int>{1, 1}));

    // Tested before the panel ever read its lines: the lines are there all the same.
    logic->AddAdvMapVisitedPoi("Chest_01", 0, false);
    EXPECT_FALSE(target->IsCompleted(*logic));
    EXPECT_EQ(lines->TaskCountsCurrent(), (std::vector<int>{0, 1}));
    EXPECT_EQ(target->CurrentValue().Value(), 1);
    // a visit heard but not saved is not the profile's fact
    game.visited.Invoke(Point(mine));
    EXPECT_FALSE(target->IsCompleted(*logic));
    logic->AddAdvMapVisitedPoi("Wolves_01", 0, true);
    EXPECT_TRUE(target->IsCompleted(*logic));
    EXPECT_EQ(lines->TaskCountsCurrent(), (std::vector<int>{1, 1}));
}

TEST_F(MapTargets, ThePointKindsLightTheMapButtonInTheCampAndOnlyTheVisitKindsPointAtTheirPoint) {
    struct Case {
        const char* target;
        std::vector<std::string> onTheMap;
    };
    const std::vector<Case> cases{
        {R"({"kind": "QuestTargetVisitMapPoi", "pointOfInterestId": "Wolves_01"})", {"pointer on Wolves_01"}},
        {R"({"kind": "QuestTargetVisitMapEnemyPoi", "pointOfInterestId": "Wolves_01"})", {"pointer on Wolves_01"}},
        // found by driving around: no pointer gives it away
        {R"({"kind": "QuestTargetFindMapPoi", "pointOfInterestId": "Wolves_01"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        QuestTargetBase* target = Target(c.target);
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        hints.log.clear();
        target->ShowHint();
        EXPECT_EQ(hints.log, std::vector<std::string>{"map button"});

        hints.log.clear();
        mapObject.SetActive(true);
        game.mapOpened.Invoke(true);
        world.StepSeconds(2.5);
        EXPECT_EQ(hints.log, c.onTheMap) << "once placed, the pointer is not asked for again";

        // Reached (the enemy and find kinds: their hint off with the visit): no more hints; the
        // deactivation takes the map button's light off.
        game.visited.Invoke(Point(mine));
        hints.log.clear();
        target->ShowHint();
        EXPECT_TRUE(hints.log.empty());
        mapObject.SetActive(false);
        game.mapOpened.Invoke(false);
        world.Step(3);
        target->SetIsActive(false);
        ASSERT_FALSE(hints.log.empty());
        EXPECT_EQ(hints.log.back(), "map button off");
    }
}

} // namespace

// --- on the shipped map: the van's sight, the tagged objects and the camp -----------------------

namespace {

ServerPlayer OnTheRoadForQuests() {
    ServerPlayer record;
    record.PlayerId = "device-map-quests";
    record.Level = 2;
    record.Inventory.Storages.push_back({25, {}});
    record.GameScenarioStep = 100;
    return record;
}

// The shipped game past its story with the map open, the van parked where a test puts it (the
// road's far west end by default, out of sight of the points and kinds the cases look for).
struct ShippedMap {
    static constexpr engine::Vector3 kFarWest{-6.f, 0.f, 4.f};

    uitest::ShippedCamp camp{OnTheRoadForQuests()};
    IGameController* controller = GameContextRoot::Services().TryResolve<IGameController>();
    engine::GameObject& questRoot = camp.world.Create("Quests");

    game::AdventureMapController* Map() { return camp.world.scene().FindFirst<game::AdventureMapController>(true); }
    void OpenMap() {
        ASSERT_NE(controller, nullptr);
        controller->OpenAdventureMap();
        camp.world.StepSeconds(3.0);
        ASSERT_TRUE(Map() && Map()->Active());
        ParkVan(kFarWest);
    }
    void ParkVan(engine::Vector3 at) {
        Map()->MapPlayer()->transform().SetPosition(at);
        camp.world.StepSeconds(0.1);
    }
    void BackToCamp() {
        Map()->OnCampButtonPressed();
        camp.world.StepSeconds(4.0);
    }
    QuestTargetBase* Target(const std::string& target) {
        const std::string text = R"({"Episodes": [{"name": "Episode_1", "quests": [{"name": "Quest_1_0", "RewardExperience": 0, "targets": [)" +
                                 target + "]}]}]}";
        DesignDataReport report;
        std::vector<engine::GameObject*> episodes = QuestTable::Build(text, "Quests.json", *camp.gameData, questRoot, report);
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        if (episodes.empty()) return nullptr;
        auto targets = episodes.front()->GetComponentsInChildren<QuestTargetBase>();
        camp.world.Step();
        return targets.empty() ? nullptr : targets.front();
    }
    bool Met(QuestTargetBase& target) { return target.IsCompleted(*camp.player); }
};

struct SightCase {
    const char* name;
    const char* target;
    engine::Vector3 goal;  // where the van goes
    bool metThere;
};

class MapTargetsOnTheShippedMap : public ::testing::TestWithParam<SightCase> {};

TEST_P(MapTargetsOnTheShippedMap, AreMetWhereTheVanGoes) {
    const SightCase& c = GetParam();
    ShippedMap w;
    w.OpenMap();
    QuestTargetBase* target = w.Target(c.target);
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    w.camp.world.StepSeconds(2.0);
    EXPECT_FALSE(w.Met(*target)) << "out of sight and reach";
    w.ParkVan(c.goal);
    w.camp.world.StepSeconds(1.5);
    EXPECT_EQ(w.Met(*target), c.metThere);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MapTargetsOnTheShippedMap,
    ::testing::Values(
        SightCase{"FindPointInSight", R"({"kind": "QuestTargetFindMapPoi", "pointOfInterestId": "Chest_02"})", {2.f, 0.f, 2.5f}, true},
        SightCase{"FindPointStillOutOfSight", R"({"kind": "QuestTargetFindMapPoi", "pointOfInterestId": "Chest_02"})",
                  {6.f, 0.f, -4.f}, false},
        SightCase{"FindTileKindInSight", R"({"kind": "QuestTargetFindMapResourceTile", "resourceType": "AbandonedMine"})",
                  {4.f, 0.f, -4.f}, true},
        SightCase{"TaggedObjectWithTheKindsAround",
                  R"({"kind": "QuestTargetFindMapTaggedTile", "tileTag": "castle", "distance": 1.5, "mustBeInArea": ["Stone"]})",
                  {5.f, 0.f, 4.f}, true},
        // beside the castle, but no abandoned mine within the camp's area
        SightCase{"TaggedObjectWithoutTheKind",
                  R"({"kind": "QuestTargetFindMapTaggedTile", "tileTag": "castle", "distance": 1.5, "mustBeInArea": ["AbandonedMine"]})",
                  {5.f, 0.f, 4.f}, false},
        SightCase{"TaggedObjectTooFar", R"({"kind": "QuestTargetFindMapTaggedTile", "tileTag": "castle", "distance": 1.5})",
                  {3.f, 0.f, 3.f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The kinds that ask for the map itself or a tile near the van, step by step: o opens the map
// (the van at the far west end), c goes back to the camp, w parks the van on the well's tile,
// a and d switch the target on and off; ? tests it expecting it unmet, ! expecting it met.
struct OntoTheMapCase {
    const char* name;
    const char* target;
    const char* steps;
};

class OntoTheMapStates : public ::testing::TestWithParam<OntoTheMapCase> {};

TEST_P(OntoTheMapStates, FollowTheMapAndTheVan) {
    const OntoTheMapCase& c = GetParam();
    ShippedMap w;
    QuestTargetBase* target = w.Target(c.target);
    ASSERT_NE(target, nullptr);
    const std::string steps = c.steps;
    for (size_t at = 0; at < steps.size(); ++at) {
        SCOPED_TRACE("step " + std::to_string(at) + " '" + steps[at] + "' of " + steps);
        switch (steps[at]) {
            case 'o': w.OpenMap(); break;
            case 'c': w.BackToCamp(); break;
            case 'w': w.ParkVan({2.f, 0.f, -4.f}); break;
            case 'a': target->SetIsActive(true); break;
            case 'd': target->SetIsActive(false); break;
            case '?': EXPECT_FALSE(w.Met(*target)); break;
            case '!': EXPECT_TRUE(w.Met(*target)); break;
            default: FAIL() << "unknown step";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OntoTheMapStates,
    ::testing::Values(
        // met while the map is open, and only while the target is on
        OntoTheMapCase{"MapOpen", R"({"kind": "QuestTargetGoToAdventureMap"})", "?a?o!d?a!c?"},
        OntoTheMapCase{"MapOfItsIndex", R"({"kind": "QuestTargetGoToAdvMapWithIndex", "mapIndex": 0})", "a?o!c!d?"},
        OntoTheMapCase{"MapOfAnotherIndex", R"({"kind": "QuestTargetGoToAdvMapWithIndex", "mapIndex": 1})", "ao?c?"},
        // reached once counts, off or on, and stays reached when the van drives away
        OntoTheMapCase{"TileOfAKindNearTheVan",
                       R"({"kind": "QuestTargetGoToNearestTileMap", "tileMapType": "Well", "maxDistance": 1})", "o?w!c!a!"},
        OntoTheMapCase{"TileOfAKindTooFar",
                       R"({"kind": "QuestTargetGoToNearestTileMap", "tileMapType": "Well", "maxDistance": 1})", "ao?c?"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapTargetsOnTheShippedMapAlone, ATaggedTargetThatIgnoresTheTagAndNeedsNoKindIsMetAtOnce) {
    ShippedMap w;
    w.OpenMap();
    QuestTargetBase* target = w.Target(R"({"kind": "QuestTargetFindMapTaggedTile", "tileTag": "nowhere", "ignoreTileTag": true})");
    ASSERT_NE(target, nullptr);
    target->SetIsActive(true);
    EXPECT_TRUE(w.Met(*target));
}

TEST(MapCampTargetsOnTheShippedMap, TheCampKindsAreMetBackInTheCampAndTheResourceOneOnlyAfterAScanNearIt) {
    struct Case {
        const char* target;
        engine::Vector3 campAt;
        bool met;
    };
    for (const Case& c : {Case{R"({"kind": "QuestTargetGoToLocation"})", ShippedMap::kFarWest, true},
                          Case{R"({"kind": "QuestTargetGoToLocationNearResource", "resourceType": "Well", "setCampOnPos": [2, 0, -4]})",
                               {2.f, 0.f, -4.f}, true},
                          // the camp set far from any well: the last scan found none
                          Case{R"({"kind": "QuestTargetGoToLocationNearResource", "resourceType": "Well", "setCampOnPos": [2, 0, -4]})",
                               ShippedMap::kFarWest, false}}) {
        SCOPED_TRACE(c.target);
        ShippedMap w;
        w.OpenMap();
        QuestTargetBase* target = w.Target(c.target);
        ASSERT_NE(target, nullptr);
        target->SetIsActive(true);
        w.ParkVan(c.campAt);
        w.camp.world.StepSeconds(2.0);
        EXPECT_FALSE(w.Met(*target)) << "on the map";
        w.BackToCamp();
        ASSERT_FALSE(w.Map()->gameObject().activeInHierarchy());
        EXPECT_EQ(w.Met(*target), c.met);
    }
}

} // namespace
