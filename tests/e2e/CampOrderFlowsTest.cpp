// The shipped camp's orders through the camp stage, as a player's taps start them: an order
// whose carrier finds the storage full waits there and finishes once room is made, and orders
// that finished while the game was closed are listed in the welcome-back popup after a restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ShippedCamp.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/orders/IOrder2.h"
#include "data/orders/IOrder2Stage.h"
#include "data/orders/Order2Enums.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/saves/PlayerLogic.h"
#include "location/BuildingView.h"
#include "location/ResourceView.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/OrderTargetIcon.h"
#include "ui/orders/OrderView.h"
#include "ui/orders/OrdersPanelController.h"
#include "ui/camp/PlayerReturnPopup.h"

using namespace game;

namespace {

constexpr const char* kWood = "id-item-wood1";

using testsupport::DataFolder;

PlayerLogic* Logic(testsupport::ShippedCamp& camp) { return camp.world.scene().FindFirst<PlayerLogic>(true); }

// The branch tapped and its bubble tapped, as the player does it; the order made, or null.
IOrder2* OrderBranch(testsupport::ShippedCamp& camp, const std::string& name) {
    auto* stage = dynamic_cast<LocationStage*>(camp.stage);
    engine::GameObject* branch = camp.Object(std::string(testsupport::kCamp) + "/Resources/" + name);
    EXPECT_TRUE(stage && branch) << name;
    if (!stage || !branch) return nullptr;
    auto* resource = branch->GetComponent<ResourceView>();
    const size_t before = Logic(camp)->Orders().size();
    stage->OnResourceSelected(resource);
    stage->OnResourceSelected(resource);  // the open bubble's object again: the bubble's tap
    const std::vector<IOrder2*> orders = Logic(camp)->Orders();
    return orders.size() > before ? orders.back() : nullptr;
}

size_t ReturnPopupLines(testsupport::ShippedCamp& camp) {
    auto* popup = camp.world.scene().FindFirst<PlayerReturnPopup>();
    return popup ? popup->gameObject().GetComponentsInChildren<PlayerReturnCompleteOrderView>(false).size() : 0;
}

} // namespace

TEST(CampOrderFlows, AnOrderWaitingAtAFullStorageFinishesOnceRoomIsMade) {
    testsupport::ShippedCamp camp;
    PlayerLogic* logic = Logic(camp);
    ASSERT_NE(logic, nullptr);
    IGameData* design = camp.world.scene().FindFirst<IGameData>(true);
    ASSERT_NE(design, nullptr);
    const ItemProfile* wood = design->GetItemProfile(kWood);
    ASSERT_NE(wood, nullptr);
    Storage& storage = *logic->Inventory().DefaultStorage();
    const std::vector<ItemPtr> branchWood{std::make_shared<Item>(wood, 1)};
    while (storage.CanAdd(branchWood)) ASSERT_TRUE(storage.AddToStack(std::make_shared<Item>(wood, 40), true));
    const int full = logic->Inventory().GetItemAmount(kWood);

    IOrder2* order = OrderBranch(camp, "Branch_04");
    ASSERT_NE(order, nullptr);
    const std::string id = order->Id();
    for (int s = 0; s < 90; ++s) {
        camp.world.StepSeconds(1.0);
        IOrder2Actor* actor = order->MyActor();
        if (actor && actor->StatusActor() == Order2ActorStatus::StorageIsFull) break;
    }
    ASSERT_NE(order->MyActor(), nullptr);
    ASSERT_EQ(order->MyActor()->StatusActor(), Order2ActorStatus::StorageIsFull) << "the carrier waits at the storage";
    camp.world.StepSeconds(5.0);
    ASSERT_EQ(logic->Orders().size(), 1u) << "nothing is lost and nothing is stored while there is no room";
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), full);

    storage.RemoveFromStack(std::make_shared<Item>(wood, 40), 40, true, false);
    camp.world.StepSeconds(1.0);
    EXPECT_TRUE(logic->Orders().empty());
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), full - 40 + 1) << "the branch's wood, stored once";
    camp.world.StepSeconds(3.0);
    EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), full - 40 + 1);
}

// A running order shows its marker over its target from the tap that starts it; a cancelled one
// takes it away and leaves the target as it was.
TEST(CampOrderFlows, ARunningOrderIsMarkedOverItsTargetUntilItIsCancelled) {
    testsupport::ShippedCamp camp;
    engine::GameObject* branch = camp.Object(std::string(testsupport::kCamp) + "/Resources/Branch_04");
    ASSERT_NE(branch, nullptr);
    auto markers = [&] { return camp.world.scene().FindAll<OrderTargetIcon>(true); };
    ASSERT_TRUE(markers().empty());

    IOrder2* order = OrderBranch(camp, "Branch_04");
    ASSERT_NE(order, nullptr);
    camp.world.Step();
    ASSERT_EQ(markers().size(), 1u);
    engine::Transform* anchor = markers().front()->Target();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->parent(), &branch->transform()) << "the marker hangs over the branch it fetches";
    camp.world.StepSeconds(2.0);
    EXPECT_EQ(markers().size(), 1u) << "one marker for the order's whole run";

    ASSERT_TRUE(order->CancelNow());
    camp.world.StepSeconds(0.5);
    EXPECT_TRUE(markers().empty());
    EXPECT_EQ(branch->transform().Find("OrderTargetIconLabel"), nullptr) << "its anchor goes with it";
}

// Back after a while in another app, the strip shows what still runs: an order that finished
// meanwhile leaves no completion behind it, one still waiting (at a full storage) keeps its view.
TEST(CampOrderFlows, BackFromAWhileAwayTheStripShowsTheOrdersStillRunningAndNoOther) {
    for (const bool storageFull : {false, true}) {
        SCOPED_TRACE(storageFull ? "waiting at a full storage" : "done while away");
        testsupport::ShippedCamp camp;
        PlayerLogic* logic = Logic(camp);
        auto* strip = camp.world.scene().FindFirst<OrdersPanelController>(true);
        ASSERT_NE(strip, nullptr);
        if (storageFull) {
            IGameData* design = camp.world.scene().FindFirst<IGameData>(true);
            const ItemProfile* wood = design->GetItemProfile(kWood);
            Storage& storage = *logic->Inventory().DefaultStorage();
            const std::vector<ItemPtr> one{std::make_shared<Item>(wood, 1)};
            while (storage.CanAdd(one)) ASSERT_TRUE(storage.AddToStack(std::make_shared<Item>(wood, 40), true));
        }
        IOrder2* order = OrderBranch(camp, "Branch_04");
        ASSERT_NE(order, nullptr);
        camp.world.StepSeconds(1.0);
        ASSERT_NE(strip->ViewOf(order), nullptr);

        logic->OnAppFocus(false);
        camp.world.AdvanceClock(40.0);
        logic->OnAppFocus(true);
        camp.world.StepSeconds(0.5);
        const std::vector<IOrder2*> running = logic->Orders();
        ASSERT_EQ(running.size(), storageFull ? 1u : 0u);
        for (const auto& ref : strip->OrderViews()) {
            const OrderView* view = ref.Get();
            ASSERT_NE(view, nullptr);
            EXPECT_FALSE(view->CompletedShown()) << "the order finished away is not shown finishing now";
        }
        if (storageFull) {
            EXPECT_NE(strip->ViewOf(running.front()), nullptr) << "the waiting order is on the strip again";
        }
    }
}

// A character who joins at a level-up stands in the camp as one of its workers at once: the
// orders can give it work.
TEST(CampOrderFlows, ACharacterWhoJoinsAtALevelUpIsOneOfTheCampsWorkers) {
    testsupport::ShippedCamp camp;
    PlayerLogic* logic = Logic(camp);
    const size_t before = logic->Characters().size();
    logic->AddExperience(350);   // levels 1 and 2 left: the second's row brings a character
    camp.world.StepSeconds(0.5);
    ASSERT_EQ(logic->Characters().size(), before + 1) << "now at level " << logic->Level().Value();
    const std::string joined = logic->Characters().back()->Id();
    IOrder2Actor* actor = nullptr;
    for (IOrder2Actor* a : logic->OrderScheduler().Actors()) {
        if (a && a->ActorId() == joined) actor = a;
    }
    ASSERT_NE(actor, nullptr) << joined << " takes no orders";
    EXPECT_NE(dynamic_cast<engine::Component*>(actor), nullptr) << "the character in the camp, not a stand-in";
}

// Quit with a branch being fetched; start again an hour later or at once. The hour finishes the
// order during the start-up's replay and the popup lists it once, ten frames or so after the camp
// is set up; with no time away the order is still running and nothing opens.
TEST(CampOrderFlows, OrdersFinishedWhileAwayAreListedOnceInTheWelcomeBackPopup) {
    struct Case {
        const char* what;
        double away;
        size_t lines;
        size_t ordersLeft;
    };
    const Case cases[] = {
        {"an hour away: done while away", 3600.0, 1, 0},
        {"back at once: still at work", 0.0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder folder;
        int woodBefore = 0;
        {
            testsupport::ShippedCamp first(folder.path);
            ASSERT_NE(OrderBranch(first, "Branch_04"), nullptr);
            first.world.StepSeconds(1.0);
            woodBefore = Logic(first)->Inventory().GetItemAmount(kWood);
            // The story is put past its end: its dialogues would close the welcome-back popup.
            Logic(first)->SetScenarioStep(100);
            Logic(first)->OnAppQuit();
        }
        testsupport::ShippedCamp second(folder.path, c.away);
        PlayerLogic* logic = Logic(second);
        EXPECT_EQ(ReturnPopupLines(second), c.lines);
        EXPECT_EQ(logic->Orders().size(), c.ordersLeft);
        if (c.lines) {
            EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), woodBefore + 1);
            second.world.StepSeconds(2.0);
            EXPECT_EQ(ReturnPopupLines(second), c.lines) << "opened once";
            EXPECT_EQ(second.world.scene().FindAll<PlayerReturnPopup>(false).size(), 1u);
        }
    }
}

// Back in the game after a while in another app: more than 30 s away replays the time on the
// orders (an hour finishes the branch at once, with no welcome-back popup); 30 s replays nothing.
TEST(CampOrderFlows, AFocusRegainedAfterMoreThanHalfAMinuteCatchesTheOrdersUp) {
    struct Case {
        const char* what;
        double away;
        size_t ordersLeft;
        bool caughtUp;
    };
    const Case cases[] = {
        {"an hour in another app", 3600.0, 0, true},
        {"twenty seconds", 20.0, 1, false},
        {"half a minute", 30.0, 1, false},
        {"a second more", 31.0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ShippedCamp camp;
        PlayerLogic* logic = Logic(camp);
        ASSERT_NE(OrderBranch(camp, "Branch_04"), nullptr);
        camp.world.StepSeconds(1.0);
        const int wood = logic->Inventory().GetItemAmount(kWood);
        const float leftBefore = logic->Orders()[0]->TotalLastActionTime();
        logic->OnAppFocus(false);
        camp.world.AdvanceClock(c.away);
        logic->OnAppFocus(true);
        camp.world.Step(30);
        ASSERT_EQ(logic->Orders().size(), c.ordersLeft);
        if (c.ordersLeft) {
            // Half a second of play besides: at most one tick.
            const float spent = leftBefore - logic->Orders()[0]->TotalLastActionTime();
            EXPECT_EQ(spent >= c.away, c.caughtUp) << spent << " s of the order's time spent";
        }
        EXPECT_EQ(logic->Inventory().GetItemAmount(kWood), wood + (c.ordersLeft ? 0 : 1));
        EXPECT_EQ(ReturnPopupLines(camp), 0u);
    }
}

// The storage raised by an order while the player spends 40 s in another app (past the half
// minute that catches the orders up, which rebuilds the characters): it shows the level the work
// leads to, once, and when the work is done the level its record holds.
TEST(CampOrderFlows, AStorageRaisedAcrossATimeAwayShowsTheLevelItsRecordLeadsTo) {
    testsupport::ShippedCamp camp;
    PlayerLogic* logic = Logic(camp);
    auto* storage = camp.Object(std::string(testsupport::kCamp) + "/Buildings/Building_Storage")->GetComponent<BuildingView>();
    ASSERT_NE(storage, nullptr);
    auto recordLevel = [&] {
        for (const BuildingData* b : logic->Buildings()) {
            if (b->Id() == storage->Id()) return b->Level();
        }
        return -1;
    };
    const int level = recordLevel();
    ASSERT_GE(level, 0);
    ASSERT_EQ(storage->Level(), level);
    const IGameData* design = camp.world.scene().FindFirst<IGameData>(true);
    auto stock = [&](const char* id, int amount) {
        ItemPtr item = ItemInventory::CreateStockItem(Item(design->GetItemProfile(id), amount), design);
        logic->Inventory().AddItem(item);
        return item;
    };
    ASSERT_TRUE(logic->EquipItem(logic->Characters().front()->Id(), stock("id-item-tool-hammer1", 1)));
    const std::vector<ItemPtr> price = {stock(kWood, 20), stock("id-item-stone1", 10)};
    IOrder2* order = logic->CreateOrder(Order2Type::UpgradeBuilding, {static_cast<IBuildingOrderView*>(storage), price});
    ASSERT_NE(order, nullptr);
    auto raising = [&] {
        const std::vector<IOrder2*> orders = logic->Orders();
        return !orders.empty() && orders[0]->CurrentStage() && orders[0]->CurrentStage()->GetStageType() == StageType::UpgradeBuilding;
    };
    for (int i = 0; i < 60 * 30 && !raising(); ++i) camp.world.Step();
    ASSERT_TRUE(raising());
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(storage->Level(), level + 1) << "the next level shows while it is raised";

    logic->OnAppFocus(false);
    camp.world.AdvanceClock(40.0);
    logic->OnAppFocus(true);
    camp.world.StepSeconds(2.0);
    ASSERT_TRUE(raising()) << "a minute's work is not done yet";
    EXPECT_EQ(storage->Level(), level + 1);

    for (int i = 0; i < 60 * 60 && !logic->Orders().empty(); ++i) camp.world.Step();
    ASSERT_TRUE(logic->Orders().empty());
    camp.world.StepSeconds(3.0);
    EXPECT_EQ(recordLevel(), level + 1);
    EXPECT_EQ(storage->Level(), recordLevel());
}
