#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.h"
#include "OrderFixture.h"
#include "TestWorld.h"
#include "data/orders/IOrderTargets.h"
#include "orders/Order2Crafting.h"

using namespace game;
using ordertest::Camp;
using testsupport::LogCapture;

namespace {

// The building is what the order targets, the craft point is where the character stands to work.
// Both pointers are borrowed from the TestWorld and stay null until the Crafting constructor sets
// them.
struct Workbench : ICraftBuildingView {
    std::string id = "id-building-workbench-1";
    engine::Transform* building = nullptr;
    engine::Transform* point = nullptr;
    const std::string& BuildingViewId() const override { return id; }
    engine::Transform* BuildingTransform() const override { return building; }
    engine::Transform* CraftPoint() const override { return point; }
};

// Returns the same profile it was given, so the call can sit inside a member initializer and the
// reference still binds to the camp's own item.
EquipmentItemProfile& Pictured(EquipmentItemProfile& p, const char* icon) {
    p.SetIconSprite(engine::SpriteRef(icon));
    return p;
}

// A workbench at (10, 0, 0) crafting one axe from 3 wood, needing a hammer, storage at origin.
struct Crafting {
    // Members are built in this order and lean on the ones above: the item references need camp,
    // and the actor takes the addresses of ch and of the camp's inventory. Moving camp down would
    // use it before it exists.
    testsupport::TestWorld world;
    Camp camp;
    ItemProfile& wood = camp.Resource("id-item-wood");
    EquipmentItemProfile& axe = Pictured(camp.Tool("id-item-axe", EquipmentType::Axe), "Icons/Items/axe");
    EquipmentItemProfile& hammer = camp.Tool("id-item-hammer", EquipmentType::Hammer);
    CharacterData& ch = camp.Character("id-character-a");
    Order2ActorInBackground actor{&ch, &camp.inventory};
    Workbench bench;
    CraftRecipe* recipe = nullptr;

    Crafting() {
        auto r = std::make_unique<CraftRecipe>();
        r->SetId("id-recipe-axe");
        r->SetIngredients({camp.Stack(wood, 3)});
        r->SetResultingItems({camp.Stack(axe, 1)});
        r->SetMustHaveEquipment(EquipmentType::Hammer);
        // This 4 comes back as the last number of the "tool id-character-a ..." calls.
        r->SetToolDamage(4);
        r->SetCraftingTime(10);
        // The raw pointer is taken before the move. The recipe itself stays where it is on the
        // heap, so the pointer holds for as long as camp.recipes keeps it.
        recipe = r.get();
        camp.recipes.push_back(std::move(r));
        auto& b = world.Create("Workbench");
        b.transform().SetPosition({10.f, 0.f, 0.f});
        // A child of the bench, yet placed in world coordinates: the tests expect the character at
        // x = 9, where an offset from the bench would give 10 + 9 = 19.
        auto& p = world.Create("CraftPoint", &b);
        p.transform().SetPosition({9.f, 0.f, 0.f});
        bench.building = &b.transform();
        bench.point = &p.transform();
        camp.inventory.DefaultStorage()->AddToStack(camp.Stack(wood, 5), true);
    }
    // Ingredients are taken here, before there is any actor: of the 5 wood in storage, 3 go to the
    // order and 2 remain.
    std::unique_ptr<Order2Crafting> NewOrder() {
        auto order = std::make_unique<Order2Crafting>(&camp);
        order->Setup(&bench, recipe, {0.f, 0.f, 0.f});
        order->OnStartActions();
        return order;
    }
};

} // namespace

TEST(Order2Crafting, WithoutTheRecipesToolTheOrderWaitsAndTheIngredientsStayTaken) {
    Crafting s;
    auto order = s.NewOrder();
    EXPECT_EQ(order->State(), Order2State::WaitingActor);
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Hammer);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
    EXPECT_EQ(order->TargetView(), s.bench.building);

    order->SetActor(&s.actor);
    for (int i = 0; i < 10; ++i) order->Update(1.f);
    EXPECT_EQ(order->State(), Order2State::WaitingActor);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::NoTool);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);

    // Cancelling gives the held ingredients back: 2 in stock plus the 3 taken makes 5.
    order->CancelNow();
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 5);
}

TEST(Order2Crafting, WithTheToolTheResultReachesTheStorageAndBothToolAndShirtWear) {
    Crafting s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    EXPECT_FLOAT_EQ(order->Stages()[1]->TotalActionTime(), 11.f);
    // The bound of 40 keeps a stuck order from looping forever; the state check after it then
    // reports the failure.
    for (int i = 0; i < 40 && order->State() == Order2State::InAction; ++i) order->Update(1.f);
    EXPECT_EQ(order->State(), Order2State::Completed);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-axe"), 1);
    EXPECT_NE(std::find(s.camp.calls.begin(), s.camp.calls.end(), "tool id-character-a 3 4"), s.camp.calls.end());
    EXPECT_NE(std::find(s.camp.calls.begin(), s.camp.calls.end(), "tool id-character-a 8 4"), s.camp.calls.end());
    EXPECT_NE(std::find(s.camp.calls.begin(), s.camp.calls.end(), "tool made id-item-axe"), s.camp.calls.end());
}

TEST(Order2Crafting, ComesBackFromItsRecordAndFindsItsBuildingAgain) {
    Crafting s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    for (int i = 0; i < 8; ++i) order->Update(1.f);   // at work
    ASSERT_EQ(order->StageIndex(), 1);
    ServerPlayerOrder2 record = order->Serialize();
    EXPECT_EQ(FindParam(record.Parameters, "recipe_id"), "id-recipe-axe");
    // The stage saves the craft point's x of 9, not the building's 10.
    EXPECT_EQ(FindParam(record.Stages[1].Parameters, "pos"), "(9.000, 0.000, 0.000)");

    Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
    IOrder2Actor* actors[] = {&fresh};
    Order2Crafting back;
    ASSERT_TRUE(back.Deserialize(record, &s.camp, actors));
    // Compared before the building has been looked up, so the restored order must write the same
    // record without a live bench.
    EXPECT_EQ(back.Serialize(), record);
    EXPECT_EQ(back.Recipe(), s.recipe);
    EXPECT_EQ(back.BuildingId(), "id-building-workbench-1");

    {
        LogCapture::ExpectError("Cannot find crafting building. Id: id-building-workbench-1");
        // A null building is logged and otherwise survived: the same order finds its bench further
        // down.
        back.RestoreBuilding(nullptr);
        EXPECT_TRUE(LogCapture::Contains("Cannot find crafting building. Id: id-building-workbench-1"));
    }
    // In the camp it finds its workbench by the building's id.
    ordertest::CampTargets targets;
    targets.craftBuildings = {&s.bench};
    s.camp.finder = &targets;
    back.RestoreActorState();
    EXPECT_EQ(back.TargetView(), s.bench.building);
    EXPECT_EQ(fresh.Position(), engine::Vector3(9.f, 0.f, 0.f));
    // Its picture is its result's, after the restart too.
    EXPECT_EQ(order->Icon().path, "Icons/Items/axe");
    EXPECT_EQ(back.Icon().path, "Icons/Items/axe");
    // Only the restored order is stepped on, so the one axe in stock is its work.
    for (int i = 0; i < 40 && back.State() == Order2State::InAction; ++i) back.Update(1.f);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-axe"), 1);
}

// Away from the game, with the storage full when the character comes back with the axe: the
// order waits at the storage with its axe and finishes once there is room.
TEST(Order2Crafting, OfflineAFullStorageKeepsTheResultWaitingUntilThereIsRoom) {
    Crafting s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder();
    ItemProfile& stone = s.camp.Resource("id-item-stone", 1);
    // Filled after the order has taken its wood, so that taking cannot free a slot later. A
    // refused stone ends the test rather than looping forever.
    Storage& storage = *s.camp.inventory.DefaultStorage();
    while (storage.FreeSlots() > 0) ASSERT_TRUE(storage.AddToStack(s.camp.Stack(stone, 1), true));
    order->SetActor(&s.actor);
    for (int i = 0; i < 100; ++i) order->Update(1.f);
    EXPECT_EQ(order->State(), Order2State::InAction);
    EXPECT_EQ(order->StageIndex(), 2);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::StorageIsFull);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-axe"), 0);

    // Taking out one stone makes the room the axe was waiting for.
    storage.RemoveFromStack(s.camp.Stack(stone, 1), 1, true, false);
    order->CompleteNow();
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-axe"), 1);
}

// After a pause the character that was crafting (a camp character made again somewhere else)
// stands at the workbench again, on the work it had left.
TEST(Order2Crafting, AfterAPauseTheCrafterStandsAtTheBenchAgain) {
    Crafting s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    for (int i = 0; i < 8; ++i) order->Update(1.f);
    ASSERT_EQ(order->StageIndex(), 1);
    const float left = order->CurStageLastActionTime();
    s.actor.SetPosition({-20.f, 0.f, 3.f});
    int changes = 0;
    auto sub = order->OnChangeActor().Subscribe([&](IOrder2*) { ++changes; });
    order->SetPauseNow();
    order->ResetOrCompleteAfterPause(30.f);
    EXPECT_EQ(s.actor.Position(), engine::Vector3(9.f, 0.f, 0.f));
    // The pause of 30 seconds is longer than the whole job, yet the time left is unchanged: a
    // pause does not count as work.
    EXPECT_FLOAT_EQ(order->CurStageLastActionTime(), left);
    EXPECT_EQ(changes, 1);
}
