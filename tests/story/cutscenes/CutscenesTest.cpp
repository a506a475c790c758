// The story's cutscenes: the opening with its storm and stumps, the storage going up, the storm
// that leaves three militant stumps in the camp, and the glide to the van.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/ui/ShippedCamp.h"
#include "LogCapture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "characters/CharacterView.h"
#include "core/camera/CameraController2.h"
#include "data/records/CharacterData.h"
#include "location/BuildingView.h"
#include "location/CinematicTrunkTag.h"
#include "location/CustomObjectVan.h"
#include "story/cutscenes/CutsceneIntro.h"
#include "story/cutscenes/CutsceneShowFiredVan.h"
#include "story/cutscenes/CutsceneTools.h"
#include "story/cutscenes/CutsceneShowMilitantStumps.h"
#include "story/cutscenes/StormMaterial.h"
#include "story/scenario/GameScenarioSystem.h"

using namespace game;

namespace {

constexpr const char* kStoragePath = "Stage3DRoot/Location_3d/Camp/Buildings/Building_Storage";
constexpr const char* kVanPath = "Stage3DRoot/Location_3d/Camp/CustomObjects/Van";
constexpr const char* kCinematicVanPath = "Stage3DRoot/Location_3d/Camp/CustomObjects/VanForCinematic";
constexpr const char* kGustav = "id-character-gustav";
constexpr const char* kFabricia = "id-character-fabricia";

// --- when the glide's stumps step in -----------------------------------------------------------

// The frames' timers a glide of 3 s sees with frames of `dt`, and the stump each frame lets in.
std::vector<std::pair<float, int>> GlideEntries(int count, float dt) {
    IntroStumpEntries entries(count, CutsceneIntro::kGlideSeconds);
    std::vector<std::pair<float, int>> entered;
    for (float timer = 0.f; timer < CutsceneIntro::kGlideSeconds; timer += dt) {
        const int k = entries.Next(timer);
        if (k >= 0) entered.emplace_back(timer, k);
    }
    return entered;
}

TEST(IntroStumpEntries, EachEntersOnTheFirstFrameAboveItsTimeOneAFrameAndNoneLate) {
    struct Case {
        int count;
        float dt;
        std::vector<std::pair<float, int>> expected;  // (timer of the frame, stump)
    };
    const std::vector<Case> cases = {
        // m = 0: nobody steps in, whatever the frames
        {0, 1.f / 64.f, {}},
        // one stump: its time is half the glide
        {1, 0.25f, {{1.75f, 0}}},
        // three stumps at 0.5, 1.5 and 2.5 s
        {3, 0.25f, {{0.75f, 0}, {1.75f, 1}, {2.75f, 2}}},
        // long frames: the first two are both due at 1.5 s, so the second comes a frame later;
        // the third is due at 2.5 s but the glide ends first
        {3, 1.5f, {{1.5f, 0}}},
        {3, 1.2f, {{1.2f, 0}, {2.4f, 1}}},
    };
    for (const Case& c : cases) {
        const auto got = GlideEntries(c.count, c.dt);
        ASSERT_EQ(got.size(), c.expected.size()) << "m = " << c.count << ", dt = " << c.dt;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.expected[i].first, 1e-4f) << "m = " << c.count << ", dt = " << c.dt;
            EXPECT_EQ(got[i].second, c.expected[i].second);
        }
    }
}

TEST(IntroStumpEntries, TwoDueOnOneFrameEnterOnTwoFrames) {
    IntroStumpEntries entries(3, 3.f);
    EXPECT_EQ(entries.Next(2.9f), 0);
    EXPECT_EQ(entries.Next(2.9f), 1);
    EXPECT_EQ(entries.Next(2.9f), 2);
    EXPECT_EQ(entries.Next(2.9f), -1);
}

// --- the opening on a new profile --------------------------------------------------------------

struct Opening : uitest::ShippedCamp {
    explicit Opening(int width = 1280, int height = 720) : ShippedCamp(std::nullopt, width, height, true) {
        scenario = world.scene().FindFirst<GameScenarioSystem>();
        rig = world.scene().FindFirst<CameraController2>();
    }
    // Frame by frame until the story is past the opening (or a minute is up), calling `each`.
    template <class F> double PlayOpening(F each) {
        double t = 0.0;
        while (scenario && scenario->CurrentStepIndex() < 1 && t < 60.0) {
            world.Step();
            t += testsupport::TestWorld::kDt;
            each(t);
        }
        return t;
    }
    double PlayOpening() {
        return PlayOpening([](double) {});
    }
    CharacterView* Character(const char* id) {
        for (CharacterView* c : world.scene().FindAll<CharacterView>()) {
            if (c->Id() == id) return c;
        }
        return nullptr;
    }
    GameScenarioSystem* scenario = nullptr;
    CameraController2* rig = nullptr;
};

TEST(CutsceneIntro, PlaysOnANewProfileAndLeavesTheCampWithItsVanTheCameraFreeToMoveButNotToZoom) {
    Opening camp;
    ASSERT_NE(camp.scenario, nullptr);
    ASSERT_NE(camp.rig, nullptr);
    EXPECT_EQ(camp.scenario->CurrentStepId(), "CutsceneIntro");
    // While it plays: the storage is not there yet, the wreck stands for the van, it storms.
    EXPECT_FALSE(camp.Object(kStoragePath)->activeInHierarchy());
    EXPECT_FALSE(camp.Object(kVanPath)->activeInHierarchy());
    EXPECT_TRUE(camp.Object(kCinematicVanPath)->activeInHierarchy());
    EXPECT_FALSE(camp.rig->CanMove);
    EXPECT_FALSE(camp.rig->CanZoom);
    StormMaterial* ground = StormMaterial::Find(camp.world.scene(), "TerrainForest");
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->GetFloat(StormMaterial::kFakeLightValue), 1.f);

    size_t mostStumps = 0;
    camp.PlayOpening([&](double) { mostStumps = std::max(mostStumps, camp.world.scene().FindAll<CinematicTrunkTag>().size()); });
    EXPECT_EQ(camp.scenario->CurrentStepId(), "CutsceneCreateStorage");

    EXPECT_EQ(mostStumps, 8u) << "three at the centre, three in the glide, one for each defender";
    EXPECT_TRUE(camp.world.scene().FindAll<CinematicTrunkTag>().empty()) << "the wave fells every stump";
    EXPECT_TRUE(camp.Object(kVanPath)->activeInHierarchy());
    EXPECT_FALSE(camp.Object(kCinematicVanPath)->activeInHierarchy());
    EXPECT_FLOAT_EQ(ground->GetFloat(StormMaterial::kFakeLightValue), 0.f) << "the storm has cleared";
    EXPECT_EQ(camp.world.scene().FindFirst<ColorLookup>(true), nullptr) << "the storm's grading is gone";

    // The profile keeps where the two stand now, turned to zero.
    for (const char* id : {kGustav, kFabricia}) {
        CharacterView* view = camp.Character(id);
        CharacterData* record = camp.player->GetCharacter(id);
        ASSERT_NE(view, nullptr) << id;
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->Pos(), view->transform().position()) << id;
        EXPECT_EQ(record->Rot(), engine::Vector3{}) << id;
    }

    std::vector<std::string> cinematics;
    for (const engine::AnalyticsRecord& r : camp.analytics->Of(engine::AnalyticsService::Analytics)) {
        if (r.name != "CinematicStart" && r.name != "CinematicFinish") continue;
        for (const auto& [key, value] : r.params) {
            if (key == "id") cinematics.push_back(r.name + " " + value);
        }
    }
    // The intro ends its step (the storage's starts) before it reports its end.
    EXPECT_EQ(cinematics, (std::vector<std::string>{"CinematicStart intro", "CinematicStart build_storage", "CinematicFinish intro"}));
}

TEST(CutsceneIntro, LeavesTheCameraFreeToMoveButNotToZoom) {
    // The intro alone, with no step after it to lock the camera again.
    uitest::ShippedCamp camp;
    auto* rig = camp.world.scene().FindFirst<CameraController2>();
    CutsceneIntro* intro = nullptr;
    for (CutsceneIntro* step : camp.world.scene().FindAll<CutsceneIntro>(true)) intro = step;
    ASSERT_TRUE(rig && intro);
    bool finished = false;
    auto token = intro->OnFinishedHandler().Subscribe([&](IGameScenarioStep*) { finished = true; });
    intro->ActivateNow();
    camp.world.Step();
    EXPECT_FALSE(rig->CanMove);
    EXPECT_FALSE(rig->CanZoom);
    for (int frame = 0; frame < 64 * 40 && !finished; ++frame) camp.world.Step();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(rig->CanMove);
    EXPECT_FALSE(rig->CanZoom);
}

TEST(CutsceneIntro, ZoomsAllTheWayInOnlyOnAScreenAtLeastOnePointFourWide) {
    struct Case {
        int width, height;
        bool zoomedIn;
    };
    for (const Case& c : {Case{1280, 720, true}, Case{1400, 1000, true}, Case{1000, 800, false}, Case{720, 1280, false}}) {
        Opening camp(c.width, c.height);
        ASSERT_NE(camp.rig, nullptr);
        camp.PlayOpening();
        const float minZoom = 12.f;  // the rig's nearest, as the camp's scene sets it
        if (c.zoomedIn) EXPECT_NEAR(camp.rig->CurrentZoom(), minZoom, 0.01f) << c.width << "x" << c.height;
        else EXPECT_GT(camp.rig->CurrentZoom(), minZoom + 1.f) << c.width << "x" << c.height;
    }
}

TEST(CutsceneIntro, EachStumpFallsItsDistanceFromTheCrystalOverTenPlusOnePointTwoSecondsAfterTheFlashFades) {
    Opening camp;
    engine::GameObject* van = camp.Object(kVanPath);
    engine::GameObject* commonUi = camp.Object("CommonUI");
    ASSERT_TRUE(van && commonUi);
    const engine::Vector3 glow = van->transform().position() + engine::Vector3{0.f, 1.2f, 0.f};
    // The frame the crystal's flash starts to fade, where each stump stood then, and when each fell.
    double fadeStarts = -1.0;
    float lastFlash = 0.f;
    std::map<uint64_t, engine::Ref<engine::GameObject>> stumps;
    std::map<uint64_t, engine::Vector3> atFade;
    std::map<uint64_t, double> fell;
    camp.PlayOpening([&](double t) {
        for (CinematicTrunkTag* tag : camp.world.scene().FindAll<CinematicTrunkTag>()) stumps[tag->gameObject().GetInstanceID()] = &tag->gameObject();
        float flash = 0.f;
        for (size_t i = 0; i < commonUi->childCount(); ++i) {
            if (auto* image = commonUi->GetChild(i)->GetComponent<engine::Image>()) flash = std::max(flash, image->color().a);
        }
        if (fadeStarts < 0 && lastFlash > 0.9f && flash < lastFlash) {
            fadeStarts = t - testsupport::TestWorld::kDt;  // the fade began on the frame before
            for (auto& [id, stump] : stumps) {
                if (stump) atFade[id] = stump->transform().position();
            }
        }
        lastFlash = flash;
        for (auto& [id, stump] : stumps) {
            auto* animator = stump ? stump->GetComponentInChildren<engine::Animator>() : nullptr;
            if (animator && !fell.count(id) && animator->GetCurrentStateInfo(0).IsName("Die")) fell[id] = t;
        }
    });
    ASSERT_GT(fadeStarts, 0.0);
    ASSERT_EQ(atFade.size(), 8u);
    ASSERT_EQ(fell.size(), 8u);
    std::vector<std::pair<float, double>> byDistance;
    for (const auto& [id, place] : atFade) {
        EXPECT_FALSE(stumps[id]) << "every stump is gone";
        const double expected = CutsceneIntro::StumpFallDelay(glow, place);
        EXPECT_NEAR(fell[id] - fadeStarts, expected, 3.0 / 64.0);
        byDistance.emplace_back(engine::Vector3::Distance(glow, place), fell[id]);
    }
    std::sort(byDistance.begin(), byDistance.end());
    // Nearer falls first (two at almost the same distance may land on neighbouring frames).
    for (size_t i = 1; i < byDistance.size(); ++i) {
        EXPECT_LE(byDistance[i - 1].second, byDistance[i].second + 1.5 / 64.0) << byDistance[i].first << " away";
    }
    EXPECT_FLOAT_EQ(CutsceneIntro::StumpFallDelay({0, 0, 0}, {0, 0, 8}), 2.f);
}

// --- the storage goes up -----------------------------------------------------------------------

TEST(CutsceneCreateStorage, GoesOnASecondAfterTheFirstArrivalAndEndsWithTheCameraFreeAndTheStorageBuilt) {
    Opening camp;
    camp.PlayOpening();
    ASSERT_EQ(camp.scenario->CurrentStepId(), "CutsceneCreateStorage");
    engine::GameObject* storage = camp.Object(kStoragePath);
    ASSERT_NE(storage, nullptr);
    EXPECT_FALSE(storage->activeInHierarchy());
    EXPECT_FALSE(camp.rig->CanMove);
    EXPECT_FALSE(camp.rig->CanZoom);

    CharacterView* gustav = camp.Character(kGustav);
    CharacterView* fabricia = camp.Character(kFabricia);
    ASSERT_TRUE(gustav && fabricia);
    // Arrival: the walk has stopped where the scene sends them.
    double t = 0.0, firstStill = -1.0, storageUp = -1.0;
    engine::Vector3 lastG = gustav->transform().position(), lastF = fabricia->transform().position();
    while (camp.scenario->CurrentStepId() == "CutsceneCreateStorage" && t < 30.0) {
        camp.world.Step();
        t += testsupport::TestWorld::kDt;
        const bool gStill = engine::Vector3::Distance(lastG, gustav->transform().position()) < 1e-5f && t > 0.5;
        const bool fStill = engine::Vector3::Distance(lastF, fabricia->transform().position()) < 1e-5f && t > 0.5;
        lastG = gustav->transform().position();
        lastF = fabricia->transform().position();
        if (firstStill < 0 && (gStill || fStill)) firstStill = t;
        if (storageUp < 0 && storage->activeInHierarchy()) storageUp = t;
    }
    ASSERT_GT(firstStill, 0.0);
    ASSERT_GT(storageUp, 0.0);
    EXPECT_NEAR(storageUp - firstStill, 1.0, 0.1) << "the storage starts a second after the first has arrived";
    EXPECT_NE(camp.scenario->CurrentStepId(), "CutsceneCreateStorage");
    EXPECT_TRUE(storage->GetComponent<BuildingView>()->IsBuilt());
    EXPECT_TRUE(camp.rig->CanMove);
    EXPECT_TRUE(camp.rig->CanZoom) << "free to zoom again, though the opening had locked it";
    for (CharacterView* view : {gustav, fabricia}) {
        EXPECT_EQ(camp.player->GetCharacter(view->Id())->Pos(), view->transform().position());
    }
}

TEST(CutsceneCreateStorage, HandsTheCampBackInTheCampsOwnZoomAndFraming) {
    // The intro flies close in (on a wide screen) and the storage's cutscene glides to the
    // storage; whatever the shots were, the camp goes on in the view it opens with every day.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        Opening camp(width, height);
        ASSERT_NE(camp.rig, nullptr);
        // the rig's place and zoom as the camp's scene sets them
        const float homeZoom = 34.f;
        const engine::Vector3 home{0.f, 0.f, 1.5f};
        camp.PlayOpening();
        for (double t = 0.0; camp.scenario->CurrentStepId() == "CutsceneCreateStorage" && t < 30.0; t += testsupport::TestWorld::kDt) {
            camp.world.Step();
        }
        // and the new player's look at the broken bridge, which follows, has come back
        camp.world.StepSeconds(7.0);
        EXPECT_NEAR(camp.rig->CurrentZoom(), homeZoom, 0.05f) << width << "x" << height;
        EXPECT_LT(engine::Vector3::Distance(camp.rig->transform().position(), home), 0.05f) << width << "x" << height;
    }
}

TEST(CutsceneCreateStorage, WithoutItsBuildingItSaysSoFreesTheCameraAndLetsTheStoryGoOn) {
    Opening camp;
    engine::GameObject* storage = camp.Object(kStoragePath);
    ASSERT_NE(storage, nullptr);
    storage->SetName("SomeOtherShed");
    testsupport::LogCapture::ExpectError("The storage cutscene lacks the building 'Building_Storage'");
    camp.PlayOpening();
    camp.world.Step();
    EXPECT_TRUE(testsupport::LogCapture::Contains(engine::LogLevel::Error, "lacks the building"));
    EXPECT_NE(camp.scenario->CurrentStepId(), "CutsceneCreateStorage") << "the story is not stuck";
    EXPECT_TRUE(camp.rig->CanMove);
    EXPECT_TRUE(camp.rig->CanZoom);
}

// --- the militant stumps -----------------------------------------------------------------------

// A player past the whole story, so nothing but the cutscene the test starts plays.
ServerPlayer PastTheStory(const std::string& stumpsLeft = "") {
    ServerPlayer record;
    record.PlayerId = "device-cutscenes";
    record.Level = 1;
    record.Inventory.Storages.push_back({25, {}});
    record.GameScenarioStep = 100;
    if (!stumpsLeft.empty()) record.Parameters.push_back({"show_militant_stumps", stumpsLeft});
    return record;
}

template <class Step> Step* StepOf(uitest::ShippedCamp& camp) {
    for (Step* step : camp.world.scene().template FindAll<Step>(true)) return step;
    return nullptr;
}

TEST(CutsceneShowMilitantStumps, LeavesThreeStumpsAndTheParameterThreeWhateverItHeldAndTheCameraWhereItWas) {
    struct Case {
        std::string before;  // "": the profile has no such parameter
    };
    for (const Case& c : {Case{""}, Case{"1"}, Case{"3"}}) {
        SCOPED_TRACE("before: '" + c.before + "'");
        uitest::ShippedCamp camp(PastTheStory(c.before));
        auto* rig = camp.world.scene().FindFirst<CameraController2>();
        auto* step = StepOf<CutsceneShowMilitantStumps>(camp);
        ASSERT_TRUE(rig && step);
        const engine::Vector3 start = rig->transform().position();
        step->ActivateNow();
        camp.world.StepSeconds(4.0);
        auto* hud = camp.Object(uitest::kHud)->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(hud, nullptr);
        EXPECT_FLOAT_EQ(hud->alpha(), 0.f) << "the HUD is hidden while it plays";
        camp.world.StepSeconds(3.0);
        EXPECT_GT(engine::Vector3::Distance(rig->transform().position(), start), 3.f) << "the camera is at the stumps";
        camp.world.StepSeconds(20.0);

        EXPECT_EQ(camp.player->GetParameterValue("show_militant_stumps"), "3");
        EXPECT_EQ(camp.world.scene().FindAll<CinematicTrunkTag>().size(), 3u) << "never six after a restart";
        // The glide back stops a frame short of its end, as every glide does.
        EXPECT_LT(engine::Vector3::Distance(rig->transform().position(), start), 0.3f);
        EXPECT_EQ(camp.world.scene().FindFirst<ColorLookup>(true), nullptr) << "the storm's grading is gone";
        // The story ends the finished step, and the step's frame brings the camp's screen back.
        step->FinishNow();
        camp.world.StepSeconds(1.0);
        EXPECT_FLOAT_EQ(hud->alpha(), 1.f);
    }
}

TEST(CutsceneShowMilitantStumps, TheStumpsStandAgainAfterARestart) {
    ServerPlayer saved;
    {
        uitest::ShippedCamp camp(PastTheStory());
        auto* step = StepOf<CutsceneShowMilitantStumps>(camp);
        ASSERT_NE(step, nullptr);
        step->ActivateNow();
        camp.world.StepSeconds(30.0);
        ASSERT_EQ(camp.player->GetParameterValue("show_militant_stumps"), "3");
        saved = camp.player->Serialize();
    }
    uitest::ShippedCamp again(saved);
    EXPECT_EQ(again.world.scene().FindAll<CinematicTrunkTag>().size(), 3u);
}

// --- what the cutscenes look for -----------------------------------------------------------------

TEST(CutsceneLookups, FindOnlyWhatIsActiveInTheCamp) {
    uitest::ShippedCamp camp;
    engine::Scene& scene = camp.world.scene();
    engine::GameObject* storage = camp.Object(kStoragePath);
    engine::GameObject* van = camp.Object(kVanPath);
    ASSERT_TRUE(storage && van);
    CharacterView* gustav = cutscenes::FindCampCharacter(scene, kGustav);
    ASSERT_NE(gustav, nullptr);
    EXPECT_EQ(gustav->Id(), kGustav);
    EXPECT_EQ(cutscenes::FindCampCharacter(scene, "id-character-nobody"), nullptr);
    EXPECT_EQ(cutscenes::FindTaggedObject(scene, "storage"), storage);
    EXPECT_EQ(cutscenes::FindTaggedObject(scene, ""), nullptr);
    EXPECT_EQ(&cutscenes::FindCampVan(scene)->gameObject(), van);

    storage->SetActive(false);
    van->SetActive(false);
    gustav->gameObject().SetActive(false);
    EXPECT_EQ(cutscenes::FindTaggedObject(scene, "storage"), nullptr);
    EXPECT_EQ(cutscenes::FindCampCharacter(scene, kGustav), nullptr);
    CustomObjectVan* other = cutscenes::FindCampVan(scene);
    EXPECT_TRUE(other == nullptr || &other->gameObject() != van) << "an inactive van is not the camp's van";
    EXPECT_EQ(cutscenes::FindObjectNamed(scene, "VanForCinematic"), camp.Object(kCinematicVanPath))
        << "by name, inactive ones count";
}

// --- the van -----------------------------------------------------------------------------------

TEST(CutsceneShowFiredVan, GlidesToTheVanAndLocksNothing) {
    uitest::ShippedCamp camp(PastTheStory());
    auto* rig = camp.world.scene().FindFirst<CameraController2>();
    auto* step = StepOf<CutsceneShowFiredVan>(camp);
    engine::GameObject* van = camp.Object(kVanPath);
    ASSERT_TRUE(rig && step && van);
    bool finished = false;
    auto token = step->OnFinishedHandler().Subscribe([&](IGameScenarioStep*) { finished = true; });
    step->ActivateNow();
    camp.world.StepSeconds(2.0);
    EXPECT_TRUE(rig->CanMove);
    EXPECT_TRUE(rig->CanZoom);
    EXPECT_LT(engine::Vector3::Distance(rig->transform().position(), van->transform().position()), 0.5f);
    EXPECT_FALSE(finished) << "it stays a second at the van";
    camp.world.StepSeconds(1.0);
    EXPECT_TRUE(finished);
}

} // namespace
