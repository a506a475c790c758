// A building of the camp: set up from its record, upgraded, under construction, at work, and
// clearing the small things under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingFixture.h"
#include "data/records/BuildingData.h"
#include "data/saves/ServerPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"

using namespace game;
using namespace buildingtest;

namespace {

// Goes the way of a saved building: position and turn enter the server's record as text, and
// Deserialize reads them with the game data at hand for the profiles. The rotation is in degrees
// about x, y and z.
BuildingData Record(const std::string& id, const char* type, int level, const char* pos, const char* rot, bool movable,
                    const IGameData* gameData) {
    ServerPlayerBuilding record;
    record.Id = id;
    record.TypeId = type;
    record.Level = level;
    record.Pos = pos;
    record.Rot = rot;
    record.IsMovable = movable;
    SerializerParams prms;
    prms.recordProfiles = gameData;
    BuildingData data;
    data.Deserialize(record, prms);
    return data;
}

// Reads the child's own active flag, not its parents'. The path must exist, as the result of Find
// is used unchecked.
bool Shown(const BuildingView& view, const char* child) { return view.gameObject().Find(child)->activeSelf(); }

} // namespace

TEST(BuildingView, FromItsRecordItStandsTurnedAtItsLevelAndHoldsItsCellsFiveFramesLater) {
    CampWorld w;
    // At (-9.5, 10) the 3 x 4 spans -11 to -8 by 8 to 12, and without its outer ring it holds
    // (-10, 9) and (-10, 10). The record moves it to (0, -5.5) turned a quarter, where it holds
    // (-1, -6) and (0, -6).
    BuildingView* shed = w.camp->Make("Shed", kShed, 3, 4, {-9.5f, 0, 10}, 0, 2);
    w.world.Step(6);
    shed->SetupFromData(Record("b-7", kShed, 1, "(0.000, 0.000, -5.500)", "(0.000, 90.000, 0.000)", false, w.gameData));
    EXPECT_EQ(shed->Id(), "b-7");
    EXPECT_EQ(shed->Level(), 1);
    EXPECT_FALSE(shed->IsEnabledToMove());
    EXPECT_EQ(shed->transform().position(), (engine::Vector3{0, 0, -5.5f}));
    EXPECT_EQ(shed->transform().forward(), (engine::Vector3{1, 0, 0})) << "a quarter turn about the vertical";
    EXPECT_FALSE(Shown(*shed, "Levels/Level_0"));
    EXPECT_TRUE(Shown(*shed, "Levels/Level_1"));
    EXPECT_EQ(shed->CraftPoint(), &shed->gameObject().Find("Levels/Level_1/CraftPoint")->transform()) << "the look's own point";

    w.world.Step(4);
    // Both places give two cells, so the count alone cannot tell old from new; the probe of (-10,
    // 9) does.
    EXPECT_EQ(w.camp->grid->CellsOf(shed->gameObject()).size(), 2u) << "still where it stood until the five frames pass";
    EXPECT_TRUE(w.camp->grid->IsCellOccupied({-10, 9}));
    w.world.Step(2);
    EXPECT_TRUE(w.camp->grid->IsCellOccupied({-1, -6}));
    EXPECT_TRUE(w.camp->grid->IsCellOccupied({0, -6}));
    EXPECT_FALSE(w.camp->grid->IsCellOccupied({-10, 9}));

    // A level the building has no look for (a save from a bigger table) shows its highest one.
    shed->SetupFromData(Record("b-7", kShed, 5, "(0.000, 0.000, -5.500)", "(0.000, 90.000, 0.000)", false, w.gameData));
    EXPECT_TRUE(Shown(*shed, "Levels/Level_1"));
}

TEST(BuildingView, UpgradeRaisesTheLevelOnlyWhileAHigherLevelMayBeBuilt) {
    struct Case {
        const char* what;
        const char* profile;
        int levels;
        int from;
        int expected;
    };
    // Levels count from 0, so a building with two levels ends at 1. The shed has a second look as
    // well, so it is not a missing look that keeps it at 0.
    const Case cases[] = {
        {"first to second", kHut, 2, 0, 1},
        {"the last level stays", kHut, 2, 1, 1},
        {"a building that is not upgradable stays", kShed, 2, 0, 0},
    };
    CampWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildingView* view = w.camp->Make("B", c.profile, 4, 4, {0, 0, 0}, 0, c.levels);
        view->SetLevel(c.from);
        view->Upgrade(false);
        EXPECT_EQ(view->Level(), c.expected);
        EXPECT_TRUE(Shown(*view, ("Levels/Level_" + std::to_string(c.expected)).c_str()));
        EXPECT_FALSE(view->IsInBuildingProcess());
        w.world.scene().DestroyNow(view->gameObject());
    }

    // With the effect of a bought upgrade, the construction site stands for two seconds.
    BuildingView* kiosk = w.camp->Make("Kiosk", kKiosk, 3, 3, {0.5f, 0, 0.5f}, 0, 2);
    w.world.Step();
    // The level rises at once and only the construction site lingers. Steps of 1.9 and 0.2 seconds
    // bracket its two seconds.
    kiosk->Upgrade(true);
    EXPECT_EQ(kiosk->Level(), 1);
    EXPECT_TRUE(kiosk->IsInBuildingProcess());
    EXPECT_TRUE(Shown(*kiosk, "Vfx"));
    w.world.StepSeconds(1.9);
    EXPECT_TRUE(kiosk->IsInBuildingProcess());
    w.world.StepSeconds(0.2);
    EXPECT_FALSE(kiosk->IsInBuildingProcess());
    EXPECT_FALSE(Shown(*kiosk, "Vfx"));
    EXPECT_TRUE(Shown(*kiosk, "Action")) << "built again, it works";
}

TEST(BuildingView, ConstructionDustCoversTheFootprintInsideItsOuterCells) {
    // The expected values follow the side. The shape is the side less 3, not below 0, so 4 gives 1
    // and 3 gives 0. The rate is 4 for each cell of the side less its two outer ones, so 4 gives
    // 8, 3 gives 4 and 2 gives 0.
    struct Case {
        const char* profile;
        int side;
        engine::Vector3 shape;
        float rate;
    };
    // A footprint under 3 cells has no inside: no dust rather than a negative area.
    const Case cases[] = {{kHut, 4, {1, 1, 1}, 8}, {kKiosk, 3, {0, 0, 1}, 4}, {kBench, 2, {0, 0, 1}, 0}};
    CampWorld w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        BuildingView* view = w.camp->Make("B", c.profile, c.side, c.side, {0, 0, 0});
        w.world.Step();
        view->SetBuildingProcessVfxVisible(true);
        auto* dust = view->gameObject().Find("Vfx")->GetComponent<engine::ParticleSystem>();
        EXPECT_TRUE(dust->gameObject().activeSelf());
        EXPECT_TRUE(dust->isPlaying());
        EXPECT_EQ(dust->shapeScale, c.shape);
        EXPECT_FLOAT_EQ(dust->rateOverTime, c.rate);
        view->SetBuildingProcessVfxVisible(false);
        EXPECT_FALSE(dust->isPlaying());
        // Playing stops at once but the object stays on for about a second, checked at 0.9 and
        // 1.1. Switching both off together would cut short the puffs still in the air.
        w.world.StepSeconds(0.9);
        EXPECT_TRUE(dust->gameObject().activeSelf()) << "the last puffs settle first";
        w.world.StepSeconds(0.2);
        EXPECT_FALSE(dust->gameObject().activeSelf());
        w.world.scene().DestroyNow(view->gameObject());
    }
}

TEST(BuildingView, OnceBuiltItWorksUnlessItHealsAndHasNoPatient) {
    CampWorld w;
    BuildingView* kiosk = w.camp->Make("Kiosk", kKiosk, 3, 3, {0.5f, 0, 0.5f});
    // The healing component joins the tent here and no patient is ever given, so being built is
    // not enough for it to work.
    BuildingView* tent = w.camp->Make("Tent", kTent, 2, 2, {6, 0, 6}, 0, 1, R"(, {"class": "BuildingHealing"})");
    kiosk->Setup(0, false, "k-1");
    tent->Setup(0, false, "t-1");
    w.world.Step();
    kiosk->SetBuilt(true);
    tent->SetBuilt(true);
    EXPECT_TRUE(Shown(*kiosk, "Action"));
    EXPECT_FALSE(Shown(*tent, "Action"));
    EXPECT_TRUE(kiosk->HitCollider()->enabled());
    EXPECT_FALSE(kiosk->BuildingProcessCollider()->enabled());
}

TEST(BuildingView, PuttingItDownClearsOnlyTheSmallThingsUnderItsFootprint) {
    CampWorld w;
    engine::Ref<ResourceView> bushUnder = w.camp->Resource("BushUnder", {1, 0, 1}, true);
    engine::Ref<ResourceView> treeUnder = w.camp->Resource("TreeUnder", {0, 0, 0}, false);
    engine::Ref<ResourceView> bushBeside = w.camp->Resource("BushBeside", {3.5f, 0, 0.5f}, true);
    // The 3 x 3 at 0.5 spans -1 to 2 on both axes: the bush at (1, 1) and the tree at the origin
    // are inside, the bush at x 3.5 is outside.
    BuildingView* kiosk = w.camp->Make("Kiosk", kKiosk, 3, 3, {0.5f, 0, 0.5f});
    w.world.Step();
    kiosk->OnPlaced();
    // This frame lets the removal take effect before the references are checked.
    w.world.Step();
    EXPECT_FALSE(bushUnder);
    EXPECT_TRUE(treeUnder) << "only what may be cleared away";
    EXPECT_TRUE(bushBeside) << "only under the footprint";
}
