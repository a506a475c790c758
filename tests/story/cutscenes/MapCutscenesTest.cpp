// The story's cutscenes and additional steps on the adventure map, in the shipped game past the
// camp story: they wait in the camp for the map, lift the fog at what they show, hold and free the
// map's camera, and rewire a map point's dialogue answers.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/ui/ShippedCamp.h"
#include "LogCapture.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/camera/CameraController2.h"
#include "data/records/CharacterData.h"
#include "map/AdventureMap.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "map/FogOfWarController.h"
#include "map/MapPointOfInterest.h"
#include "map/MapStoryPoints.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "story/cutscenes/CutscenesOnTheMap.h"
#include "story/scenario/MapAdditionalSteps.h"

using namespace game;

namespace {

constexpr const char* kMapPoints = "AdventureMapController/MapRoot/AdventureMap_00/PointsOfInterest/";

ServerPlayer OnTheRoad() {
    ServerPlayer record;
    record.PlayerId = "device-map-cutscenes";
    record.Level = 2;
    record.Inventory.Storages.push_back({25, {}});
    record.GameScenarioStep = 100;
    return record;
}

struct MapCamp {
    uitest::ShippedCamp camp{OnTheRoad()};
    IGameController* controller = GameContextRoot::Services().TryResolve<IGameController>();

    AdventureMapController* Map() {
        return camp.world.scene().FindFirst<AdventureMapController>(true);
    }
    void OpenMap() {
        ASSERT_NE(controller, nullptr);
        controller->OpenAdventureMap();
        camp.world.StepSeconds(3.0);
        ASSERT_TRUE(Map() && Map()->Active());
    }
    template <class Step> Step* StepNamed(const std::string& name) {
        engine::GameObject* object = camp.Object("GameScenarioSystem/" + name);
        return object ? object->GetComponent<Step>() : nullptr;
    }
    // Whether the fog is lifted at the vertex nearest to the point.
    bool FogLiftedAt(engine::Vector3 point) {
        auto* fog = camp.world.scene().FindFirst<FogOfWarController>();
        if (!fog) return false;
        int nearest = -1;
        float best = std::numeric_limits<float>::infinity();
        const auto& vertices = fog->WorldVertices();
        for (size_t i = 0; i < vertices.size(); ++i) {
            const float d = (vertices[i].x - point.x) * (vertices[i].x - point.x) + (vertices[i].z - point.z) * (vertices[i].z - point.z);
            if (d < best) {
                best = d;
                nearest = static_cast<int>(i);
            }
        }
        return nearest >= 0 && fog->IsLifted(nearest);
    }
};

// --- the cutscenes -------------------------------------------------------------------------------

struct MapCutsceneCase {
    const char* step;
    const char* shown;        // the point the camera goes to; nullptr: the van
    bool liftsFog;
    double secondsToEnd;      // from the map's opening, with the half-second finder
};

class MapCutscenes : public ::testing::TestWithParam<MapCutsceneCase> {};

TEST_P(MapCutscenes, WaitForTheMapThenShowTheirPlaceAndLeaveTheCameraFree) {
    const MapCutsceneCase& c = GetParam();
    MapCamp w;
    auto* step = w.StepNamed<GameScenarioStepBase>(c.step);
    ASSERT_NE(step, nullptr) << c.step;
    bool finished = false;
    auto token = step->OnFinishedHandler().Subscribe([&](IGameScenarioStep*) { finished = true; });
    step->ActivateNow();
    w.camp.world.StepSeconds(3.0);
    EXPECT_FALSE(finished) << "in the camp there is nothing to show";

    w.OpenMap();
    w.camp.world.StepSeconds(c.secondsToEnd - 3.0);

    EXPECT_TRUE(finished);
    CameraController2* rig = w.Map()->CameraController();
    ASSERT_NE(rig, nullptr);
    EXPECT_TRUE(rig->CanMove);
    engine::GameObject* shown = c.shown ? w.camp.Object(std::string(kMapPoints) + c.shown) : &w.Map()->MapPlayer()->gameObject();
    if (!shown) shown = w.camp.Object(std::string("AdventureMapController/MapRoot/AdventureMap_00/") + c.shown);
    ASSERT_NE(shown, nullptr);
    if (c.liftsFog) {
        EXPECT_TRUE(w.FogLiftedAt(shown->transform().position())) << "the fog is lifted where the camera went";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, MapCutscenes,
    ::testing::Values(
        // fog, a second, a glide of one, a second
        MapCutsceneCase{"CutsceneShowCastle", "Castle", true, 4.5},
        // a half-second hold, then the glide back to the van
        MapCutsceneCase{"CutsceneShowCastleBack", nullptr, false, 3.5},
        // fog, a second, three seconds on the bridge
        MapCutsceneCase{"CutsceneShowBrokenBridge", "Bridge_01", true, 5.5},
        // there and back with a second's stay between
        MapCutsceneCase{"CutsceneShowWell", "Well_01", true, 5.5}),
    [](const auto& info) { return std::string(info.param.step); });

TEST(MapCutscenes, TheWellIsShownWithTheMapHeldAndComesBackToWhereTheCameraWas) {
    MapCamp w;
    w.OpenMap();
    CameraController2* rig = w.Map()->CameraController();
    ASSERT_NE(rig, nullptr);
    const engine::Vector3 start = rig->transform().position();
    auto* step = w.StepNamed<CutsceneShowHintableObject>("CutsceneShowWell");
    ASSERT_NE(step, nullptr);
    step->ActivateNow();

    w.camp.world.StepSeconds(3.0);  // the finder, a second, the glide
    EXPECT_FALSE(rig->CanMove) << "the map's camera is held while it shows the well";
    w.camp.world.StepSeconds(2.5);
    EXPECT_TRUE(rig->CanMove);
    EXPECT_LT(engine::Vector3::Distance(rig->transform().position(), start), 0.3f);
}

// The stumps' storm on the castle changes the story for good: whatever shows must survive a restart,
// so both parameters are on the device the moment the stumps stand there, and the map's tiles take
// the new points (the van can enter them).
TEST(MapCutscenes, TheCastleBattleRaisesTheStumpsAndTheirLeaderAndSavesBothParametersAtOnce) {
    MapCamp w;
    w.OpenMap();
    auto stumps = w.camp.world.scene().FindAll<MapPointOfInterestStumpAttackingCastle>(true);
    ASSERT_EQ(stumps.size(), 3u);
    MapPointOfInterestAdvMap1_Boss1* leader = w.camp.world.scene().FindFirst<MapPointOfInterestAdvMap1_Boss1>(true);
    ASSERT_NE(leader, nullptr);
    for (auto* stump : stumps) EXPECT_FALSE(stump->gameObject().activeInHierarchy()) << "no storm yet";
    EXPECT_FALSE(leader->gameObject().activeInHierarchy());

    auto* step = w.StepNamed<CutsceneShowCastleWithBattle>("CutsceneShowCastleWithBattle");
    ASSERT_NE(step, nullptr);
    bool finished = false;
    auto token = step->OnFinishedHandler().Subscribe([&](IGameScenarioStep*) { finished = true; });
    step->ActivateNow();
    w.camp.world.StepSeconds(2.0);  // the finder, a second, into the glide
    CameraController2* rig = w.Map()->CameraController();
    ASSERT_NE(rig, nullptr);
    EXPECT_FALSE(rig->CanMove) << "the map's camera is held during the storm";
    w.camp.world.StepSeconds(4.0);  // the glide, three stumps of 0.6 s
    EXPECT_FALSE(finished) << "the camera stays two seconds at the castle";
    for (auto* stump : stumps) EXPECT_TRUE(stump->gameObject().activeInHierarchy());
    EXPECT_TRUE(leader->gameObject().activeInHierarchy());
    const engine::ReadResult saved = engine::ReadFile(engine::JoinPath(engine::Application::persistentDataPath(), "profile.json"));
    ASSERT_TRUE(saved.ok());
    std::string compact;
    for (char c : saved.bytes) {
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') compact += c;
    }
    EXPECT_NE(compact.find(R"("Name":"AdventureMap_01_StumpAttackingCastleState","Value":"1")"), std::string::npos) << compact;
    EXPECT_NE(compact.find(R"("Name":"AdventureMap_01_Boss1","Value":"1")"), std::string::npos);

    w.camp.world.StepSeconds(4.0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(rig->CanMove);
    // the tiles took the new points: the stump's tile waits for its fight
    AdventureMap* map = w.Map()->CurrentMap();
    ASSERT_NE(map, nullptr);
    EXPECT_NE(map->GetPointOfInterest("AdvMap_01_StumpAttackingCastle2"), nullptr);
    EXPECT_NE(map->GetPointOfInterest("AdvMap_01_Boss"), nullptr);
}

// --- the map's additional steps ------------------------------------------------------------------

TEST(MapAdditionalSteps, TheStartSwitchWaitsForTheMapAndDoesNothingWhenItsStepEndsFirst) {
    MapCamp w;
    auto& object = w.camp.world.Create("Switches");
    auto* held = object.AddComponent<StepAdvMapInteractionStartEnabler>();
    auto* never = object.AddComponent<StepAdvMapInteractionStartEnabler>();
    held->_enable = false;
    never->_enable = false;
    auto* step = w.StepNamed<GameScenarioStepBase>("Quest_1_1");
    ASSERT_NE(step, nullptr);
    held->OnStartStep(*step);
    never->OnStartStep(*step);
    never->OnEndStep(*step);
    w.camp.world.StepSeconds(1.0);

    w.OpenMap();
    w.camp.world.Step();

    EXPECT_FALSE(w.Map()->CameraController()->CanMove) << "applied on the first frame the map is open";
    auto* freed = object.AddComponent<StepAdvMapInteractionEndEnabler>();
    freed->_enable = true;
    freed->OnEndStep(*step);
    EXPECT_TRUE(w.Map()->CameraController()->CanMove);
}

TEST(MapAdditionalSteps, TheWellsInjectedFightIsRefusedWhileNobodyCanFightAndItsOtherAnswerDoesNothing) {
    MapCamp w;
    for (CharacterData* character : w.camp.player->Characters()) character->IncrementHp(-1000.f);
    auto& object = w.camp.world.Create("WellAnswers");
    auto* inject = object.AddComponent<StepInjectMapPoiDialogueChoices>();
    inject->_poiId = "Well_01";
    inject->_choiceActions = {StepInjectMapPoiDialogueChoices::DialogueChoiceAction::OpenBattle,
                              StepInjectMapPoiDialogueChoices::DialogueChoiceAction::None};
    auto* step = w.StepNamed<GameScenarioStepBase>("Quest_1_1");
    ASSERT_NE(step, nullptr);
    inject->OnStartStep(*step);
    w.camp.world.StepSeconds(2.0);  // no map yet: the scan goes on
    w.OpenMap();
    w.camp.world.StepSeconds(1.5);

    engine::GameObject* well = w.camp.Object(std::string(kMapPoints) + "Well_01");
    ASSERT_NE(well, nullptr);
    auto* point = well->GetComponent<MapPointOfInterest>();
    ASSERT_TRUE(point && point->DialogueBeforeInfo());
    point->DialogueBeforeInfo()->OnChoice2();
    EXPECT_EQ(w.camp.Object("AdventureMapController/MapUI/PopupLayer3/InfoPopup"), nullptr);
    point->DialogueBeforeInfo()->OnChoice1();
    w.camp.world.StepSeconds(0.5);

    engine::GameObject* info = w.camp.Object("AdventureMapController/MapUI/PopupLayer3/InfoPopup/Banner/Text");
    ASSERT_NE(info, nullptr) << "the refusal is told";
    EXPECT_EQ(w.camp.TextOf(*info), "Nobody in the camp is fit to work.");
    EXPECT_EQ(w.controller->CurrentState(), GameState::AdventureMap) << "no battle opens";
}

} // namespace
