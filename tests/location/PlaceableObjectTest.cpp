// The placement ghost: how it snaps to cells, what blocks it, and the building it turns back into;
// and the placement of a new building, confirmed or given up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "location/ObjectDrag.h"
#include "location/PlaceableCell.h"
#include "location/PlaceableObject.h"

using namespace game;
using namespace buildingtest;

namespace {

// Goes through the look of the current level on each call, so a colour read after a change is the
// one shown then.
engine::MeshRenderer* Part(BuildingView& view, const char* name) {
    return view.CurrentLevelVisual()->Find(std::string("Renderers/") + name)->GetComponent<engine::MeshRenderer>();
}

} // namespace

// The offset is worked out for x and z separately and y stays 0. An odd side has a middle cell and
// needs no shift; an even side has its middle on a cell border and moves back by 0.5. A 3x4
// footprint gets (0, 0, -0.5).
TEST(PlaceableObject, AnEvenSideSitsHalfACellBackFromTheCellUnderTheFinger) {
    struct Case {
        engine::Vector3Int size;
        engine::Vector3 offset;
    };
    const Case cases[] = {{{3, 1, 3}, {0, 0, 0}}, {{4, 1, 4}, {-0.5f, 0, -0.5f}}, {{3, 1, 4}, {0, 0, -0.5f}}};
    testsupport::TestWorld world;
    for (const Case& c : cases) {
        auto& ghost = world.CreateWith<PlaceableObject>("Ghost");
        ghost.SetSize(c.size);
        EXPECT_EQ(ghost.CellSnapOffset(), c.offset) << c.size.x << "x" << c.size.z;
        // Both sides of 5x5 are odd, so an offset worked out afresh would be zero. The 4x4 and 3x4
        // cases would show that; for 3x3 the two answers are equal.
        ghost.SetSize({5, 1, 5});
        EXPECT_EQ(ghost.CellSnapOffset(), c.offset) << "worked out once, on its first read";
    }
}

TEST(PlaceableObject, ATreeBlocksTheGhostUntilItMovesOffAndPuttingItDownGivesTheBuildingItsOwnLookBack) {
    struct Case {
        const char* what;
        bool complexLook;
        engine::Color roofWhileMoving;   // the second part wears the ghost colour only on a complex look
    };
    CampWorld w;
    // Built after the world because the second row asks its grid for the colour.
    const Case cases[] = {{"one part in ghost colour", false, kRoofColor}, {"every part in ghost colour", true, w.camp->grid->CorrectColor()}};
    // One tree serves both rounds, in the cell from -7 to -6 in x and 5 to 6 in z. The last
    // argument is true for the bush of the next test, which is hidden instead of blocking.
    w.camp->Resource("Tree", {-6.5f, 0, 5.5f}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildingView* bench =
            w.camp->Make("Bench", kBench, 2, 2, {6, 0, 6}, 0, 1, {}, {}, c.complexLook ? R"(, "_isComplexVisual": true)" : "");
        w.world.Step(6);
        std::vector<bool> announced;
        w.camp->grid->MoveBuilding(bench, nullptr, nullptr);
        auto* ghost = dynamic_cast<PlaceableObject*>(w.camp->grid->ObjectToPlace());
        ASSERT_NE(ghost, nullptr);
        // Subscribed once the move has begun, so the list starts with the first change that
        // dragging causes.
        auto token = ghost->OnBecamePlaceable().Subscribe([&](bool placeable) { announced.push_back(placeable); });
        // These parts belong to the move alone: the checks after the placement expect them gone
        // and the collider no longer a trigger.
        EXPECT_NE(bench->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(bench->GetComponent<ObjectDrag>(), nullptr);
        EXPECT_TRUE(bench->GetComponent<engine::BoxCollider>()->isTrigger());
        EXPECT_EQ(Part(*bench, "Roof")->color(), c.roofWhileMoving);

        ghost->OnStartDrag(bench->transform().position());
        // A 2x2 bench centred on (-6, 6) covers -7 to -5 in x and 5 to 7 in z, which takes in the
        // tree's cell.
        ghost->OnDrag({-6, 0, 6});
        w.world.Step(3);
        // One entry after three frames: a change is announced once, not repeated while the ghost
        // stays blocked.
        EXPECT_EQ(announced, (std::vector<bool>{false}));
        EXPECT_EQ(Part(*bench, "Body")->color(), w.camp->grid->IncorrectColor());
        w.camp->grid->PlaceBuilding();
        EXPECT_EQ(w.camp->grid->ObjectToPlace(), ghost) << "confirming a blocked ghost does nothing";

        ghost->OnDrag({-4, 0, 6});
        w.world.Step(3);
        EXPECT_EQ(announced, (std::vector<bool>{false, true}));
        w.camp->grid->PlaceBuilding();
        EXPECT_EQ(w.camp->grid->ObjectToPlace(), nullptr);
        EXPECT_FALSE(bench->IsInPlacingProcess());
        EXPECT_EQ(bench->transform().position(), (engine::Vector3{-4, 0, 6}));
        EXPECT_EQ(Part(*bench, "Body")->color(), kBodyColor);
        EXPECT_EQ(Part(*bench, "Roof")->color(), kRoofColor);
        EXPECT_FALSE(bench->GetComponent<engine::BoxCollider>()->isTrigger());
        EXPECT_EQ(bench->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_EQ(bench->GetComponent<ObjectDrag>(), nullptr);
        EXPECT_EQ(bench->gameObject().GetComponentsInChildren<PlaceableCell>(false).size(), 0u) << "the footprint cells are gone";
        // Both rounds share the world, and the next bench has to land on the very cells where this
        // one stands, so it must be gone before the next round starts.
        w.world.scene().DestroyNow(bench->gameObject());
    }
}

TEST(PlaceableObject, ABushIsHiddenUnderTheGhostWithoutBlockingItAndShownWhenTheGhostLeavesOrGivesUp) {
    CampWorld w;
    engine::Ref<ResourceView> bush = w.camp->Resource("Bush", {8.5f, 0, -7.5f}, true);
    BuildingView* bench = w.camp->Make("Bench", kBench, 2, 2, {6, 0, 6});
    w.world.Step(6);
    // Looks at the child that carries the look, since the bush object itself stays in the scene
    // while hidden.
    auto visible = [&] { return bush->gameObject().Find("Visual")->activeSelf(); };

    w.camp->grid->MoveBuilding(bench, nullptr, nullptr);
    IPlaceableObject* ghost = w.camp->grid->ObjectToPlace();
    ghost->OnStartDrag(bench->transform().position());
    ghost->OnDrag({9, 0, -7});
    w.world.Step(3);
    EXPECT_FALSE(visible());
    EXPECT_TRUE(ghost->CanBePlaced());
    ghost->OnDrag({3, 0, -7});
    w.world.Step(3);
    EXPECT_TRUE(visible()) << "dragged away";
    // Back over the bush before cancelling, or the next check would find it shown anyway.
    ghost->OnDrag({9, 0, -7});
    w.world.Step(3);
    EXPECT_FALSE(visible());
    w.camp->grid->CancelMoveBuilding();
    EXPECT_TRUE(visible()) << "given up";
    EXPECT_EQ(bench->transform().position(), (engine::Vector3{6, 0, 6}));
    w.world.Step(6);
    EXPECT_TRUE(bush) << "a move given up clears nothing where the building stands again";
}

TEST(PlaceableObject, ANewBuildingFindsRoomIsPutDownOrTakenAwayAndAMoveIsNeverThrownAway) {
    CampWorld w;
    w.camp->Make("Storage", kStorage, 3, 3, {0.5f, 0, 0.5f});
    BuildingView* bench = w.camp->Make("Bench", kBench, 2, 2, {-8, 0, -8});
    w.world.Step(6);

    // A new kiosk appears on the storage; the search puts it beside.
    engine::Ref<BuildingView> kiosk = w.camp->Make("Kiosk", kKiosk, 3, 3, {0.5f, 0, 0.5f});
    kiosk->Setup(0, false, "k-1");
    std::vector<engine::Vector3> appeared;
    int placed = 0, cancelled = 0;
    // True asks for the search for free cells, and the last callback tells where the kiosk came to
    // stand. The placed count rises only when this very kiosk is handed back.
    w.camp->grid->InitializeWithObject(
        kiosk.Get(), true, [&](BuildingView* b) { placed += b == kiosk.Get(); }, [&] { ++cancelled; },
        [&](engine::Vector3 at) { appeared.push_back(at); });
    EXPECT_TRUE(kiosk->IsInPlacingProcess());
    w.world.Step(4);
    ASSERT_EQ(appeared.size(), 1u);
    const BuildingSystem::CellArea under = w.camp->grid->AreaUnder(kiosk->transform(), {}, 3, 3);
    EXPECT_TRUE(w.camp->grid->IsAreaFree(under)) << "the kiosk stands on free cells";
    EXPECT_TRUE(w.camp->grid->ObjectToPlace()->CanBePlaced());
    w.camp->grid->PlaceBuilding();
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(kiosk);
    EXPECT_FALSE(kiosk->IsInPlacingProcess());
    w.world.Step(6);
    // Of its 3x3 cells the kiosk holds just one; the other eight stay free.
    EXPECT_EQ(w.camp->grid->CellsOf(kiosk->gameObject()).size(), 1u) << "a kiosk leaves its ring free";

    // A second one given up is taken away.
    engine::Ref<BuildingView> second = w.camp->Make("Kiosk2", kKiosk, 3, 3, {6.5f, 0, 6.5f});
    second->Setup(0, false, "k-2");
    // Adds to the same counter as the first kiosk, so a final count of 1 also shows that
    // confirming the first did not call its cancel callback.
    w.camp->grid->InitializeWithObject(second.Get(), false, nullptr, [&] { ++cancelled; }, nullptr);
    w.camp->grid->CancelBuilding();
    w.world.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(cancelled, 1);

    // A new placement while the bench is being moved puts the bench back first.
    w.camp->grid->MoveBuilding(bench, nullptr, nullptr);
    w.camp->grid->ObjectToPlace()->OnStartDrag(bench->transform().position());
    w.camp->grid->ObjectToPlace()->OnDrag({8, 0, 8});
    engine::Ref<BuildingView> third = w.camp->Make("Kiosk3", kKiosk, 3, 3, {-4.5f, 0, 6.5f});
    third->Setup(0, false, "k-3");
    w.camp->grid->InitializeWithObject(third.Get(), false, nullptr, nullptr, nullptr);
    // Read before a frame has run: the bench is put back inside the call itself.
    EXPECT_EQ(bench->transform().position(), (engine::Vector3{-8, 0, -8}));
    EXPECT_FALSE(bench->IsInPlacingProcess());
    w.world.Step(6);
    // Centred on (-8, -8), the bench covers -9 to -7 both ways, so (-9, -9) is its corner cell.
    EXPECT_TRUE(w.camp->grid->IsCellOccupied({-9, -9})) << "and holds its cells again";
}
