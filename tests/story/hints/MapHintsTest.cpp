// The hints between the camp and the adventure map, on the shipped game: the camp's map button
// and the map's camp button lit (and raised above the dim), and pointers on the map's points,
// tagged objects and tiles while the map is open and only then.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ShippedCamp.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/worldui/HintPointer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/AdventureMapController.h"
#include "map/AdventureMapPlayer.h"
#include "story/hints/HintSystem.h"
#include "ui/meta/AdventureMapUI.h"
#include "ui/meta/MainUiView.h"

using namespace game;

namespace {

ServerPlayer PastTheStoryForMapHints() {
    ServerPlayer record;
    record.PlayerId = "device-map-hints";
    record.Level = 2;
    record.Inventory.Storages.push_back({25, {}});
    record.GameScenarioStep = 100;
    return record;
}

struct HintedMap {
    uitest::ShippedCamp camp{PastTheStoryForMapHints()};
    IGameController* controller = GameContextRoot::Services().TryResolve<IGameController>();
    HintSystem* hints = camp.world.scene().FindFirst<HintSystem>();
    int closed = 0;
    engine::Disposable closedToken = hints ? hints->OnHintPointerClosed().Subscribe([this] { ++closed; }) : engine::Disposable{};

    AdventureMapController* Map() { return camp.world.scene().FindFirst<AdventureMapController>(true); }
    void OpenMap() {
        ASSERT_NE(controller, nullptr);
        controller->OpenAdventureMap();
        camp.world.StepSeconds(3.0);
        ASSERT_TRUE(Map() && Map()->Active());
    }
    engine::GameObject* Find(const std::string& path) { return camp.world.scene().Find(path); }
    bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->activeInHierarchy();
    }
    // The live hint pointers on the named object.
    int PointersOn(const std::string& name) {
        int n = 0;
        for (HintPointer* pointer : camp.world.scene().FindAll<HintPointer>()) {
            if (pointer->gameObject().GetName() == "HintPointer_" + name && !pointer->gameObject().IsDestroyPending()) ++n;
        }
        return n;
    }
};

constexpr const char* kMapHighlight = "GameCanvas/StageUIRoot/Location_2d/MainUi/SafeArea/BottomRow/MapButton/Highlight";
constexpr const char* kCampHighlight = "AdventureMapController/MapUI/SafeArea/BottomRow/CampButton/Highlight";
constexpr const char* kDim = "HintSystem/HintCanvas/HintDim";

TEST(MapHints, TheCampsMapButtonLightsWithItsDimAndItsPressEndsTheHint) {
    HintedMap w;
    ASSERT_NE(w.hints, nullptr);
    w.hints->ShowMapButtonHint(true, true);
    w.camp.world.StepSeconds(0.5);
    EXPECT_TRUE(w.Shown(kMapHighlight));
    EXPECT_TRUE(w.Shown(kDim));
    w.hints->ShowMapButtonHint(false, true);
    w.camp.world.StepSeconds(0.5);
    EXPECT_FALSE(w.Shown(kMapHighlight));
    EXPECT_FALSE(w.Shown(kDim));

    // lit again (twice: one hook however often), then pressed
    w.hints->ShowMapButtonHint(true, false);
    w.hints->ShowMapButtonHint(true, false);
    w.camp.hud->OnGlobalMapButton();
    w.camp.world.StepSeconds(3.0);
    EXPECT_EQ(w.closed, 1) << "the press tells the hint's listeners once";
    EXPECT_FALSE(w.Shown(kMapHighlight));

    // on the map the camp's button is not there to light
    w.OpenMap();
    w.hints->ShowMapButtonHint(true, false);
    engine::GameObject* highlight = w.Find(kMapHighlight);
    EXPECT_TRUE(!highlight || !highlight->activeSelf());
}

TEST(MapHints, TheMapsCampButtonLightsAndItsPressEndsTheHint) {
    HintedMap w;
    w.OpenMap();
    w.hints->ShowCampButtonHint(true, true);
    w.camp.world.StepSeconds(0.5);
    EXPECT_TRUE(w.Shown(kCampHighlight));
    EXPECT_TRUE(w.Shown(kDim));
    w.hints->ShowCampButtonHint(false, true);
    w.camp.world.StepSeconds(0.5);
    EXPECT_FALSE(w.Shown(kCampHighlight));
    EXPECT_FALSE(w.Shown(kDim));
    w.hints->ShowCampButtonHint(true, false);
    w.Map()->gameObject().GetComponentInChildren<AdventureMapUI>(true)->OnCampButton();
    EXPECT_EQ(w.closed, 1);
}

TEST(MapHints, PointersGoOnTheMapsPointsObjectsAndTilesOnlyWhileItIsOpen) {
    HintedMap w;
    ASSERT_NE(w.hints, nullptr);
    // in the camp the map's places are not there to point at
    EXPECT_FALSE(w.hints->ShowMapPoiHint("Chest_01"));
    EXPECT_FALSE(w.hints->ShowMapPoiNearestEnemy());
    EXPECT_EQ(w.hints->ShowTaggedMapTile("well"), nullptr);
    EXPECT_EQ(w.hints->ShowMapTileNearestWithPoint({0.f, 0.f, 0.f}), nullptr);
    EXPECT_FALSE(w.hints->ShowNearestMapTile(LocationResourceType::Well, 100.f));
    EXPECT_EQ(w.PointersOn("Chest_01"), 0);

    w.OpenMap();
    EXPECT_TRUE(w.hints->ShowMapPoiHint("Chest_01"));
    EXPECT_FALSE(w.hints->ShowMapPoiHint("Nowhere_01"));
    EXPECT_TRUE(w.hints->ShowMapPoiHint("Chest_01"));  // again: the pointer is replaced, not doubled
    w.Map()->MapPlayer()->transform().SetPosition({4.f, 0.f, -4.f});
    EXPECT_TRUE(w.hints->ShowMapPoiNearestEnemy());
    // the well's tile lies 2 from the van
    EXPECT_FALSE(w.hints->ShowNearestMapTile(LocationResourceType::Well, 1.f));
    EXPECT_TRUE(w.hints->ShowNearestMapTile(LocationResourceType::Well, 3.f));
    engine::Transform* well = w.hints->ShowTaggedMapTile("well");
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(w.hints->ShowTaggedMapTile("nowhere"), nullptr);
    // a point off the grid still gets the tile nearest to it
    engine::Transform* tile = w.hints->ShowMapTileNearestWithPoint({40.f, 0.f, -40.f});
    ASSERT_NE(tile, nullptr);
    w.camp.world.Step();
    EXPECT_EQ(w.PointersOn("Chest_01"), 1);
    EXPECT_EQ(w.PointersOn("Wolves_01"), 1) << "the enemy nearest the van";
    EXPECT_EQ(w.PointersOn(well->gameObject().GetName()), 1);
    EXPECT_EQ(w.PointersOn(tile->gameObject().GetName()), 1);
    EXPECT_EQ(w.PointersOn("Tile_+2_-4"), 1) << "the well's tile";
    EXPECT_GT(tile->position().x, 0.f);
    EXPECT_LT(tile->position().z, 0.f);
}

} // namespace
