// The work orders of the player service in a camp: created for the camp's objects, carried out by
// the characters on the one-second tick, waiting for a character or for room in the storage, and
// surviving a restart and a pause.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "LogCapture.h"
#include "OrdersCampFixture.h"
#include "data/items/CraftRecipe.h"
#include "data/orders/IOrder2.h"
#include "data/records/CharacterEquipment.h"
#include "orders/Order2Base.h"

using namespace game;
using namespace orderscamp;
using testsupport::LogCapture;

namespace {

class PlayerOrdersCampTest : public ::testing::Test, public OrdersCamp {
public:
    IOrder2* Mine(ResourceView* resource) { return logic->CreateOrder(Order2Type::Mining, {static_cast<IResourceView*>(resource)}); }
    // Every order of the camp's kinds but the upgrade, on a profile with six slots: the tree and a
    // branch (Gustav has the axe), the axe at the workbench, the fire pit, the van's repair (the
    // hammer is Fabricia's), and a second branch that waits for a free character.
    void GiveEveryKindOfOrder() {
        Wear(kGustav, "id-item-tool-axe1");
        Wear(kFabricia, "id-item-tool-hammer1");
        Store("id-item-wood1", 20);
        Store("id-item-stone1", 10);
        logic->AddOrderSlots(2);
        const CraftRecipe* axe = gameData->GetCraftRecipe("id-recipe-tool-axe1");
        ASSERT_TRUE(Mine(trees[0]));
        ASSERT_TRUE(Mine(branches[0]));
        ASSERT_TRUE(logic->CreateOrder(Order2Type::Crafting, {static_cast<ICraftBuildingView*>(workbench), axe}));
        const std::vector<ItemPtr> price = {Stack("id-item-wood1", 5), Stack("id-item-stone1", 5)};
        ASSERT_TRUE(logic->CreateOrder(Order2Type::Building, {static_cast<IBuildingOrderView*>(hut), price}));
        ASSERT_TRUE(logic->CreateOrder(Order2Type::CustomAnimation, {static_cast<ICustomObjectView*>(van), &repair}));
        ASSERT_TRUE(Mine(branches[1]));
    }
    // A second run of the game over the same camp, the profile read from `record`.
    PlayerLogic* Restarted(const ServerPlayer& record) {
        PlayerLogic* next = NewService();
        next->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&recording));
        next->Deserialize(record, SerializerParams{});
        return next;
    }
    void Quit(PlayerLogic* service) {
        service->OnAppQuit();
        world.scene().DestroyNow(service->gameObject());
        if (service == logic) logic = nullptr;
    }
};

// What the replay of offline time must leave as the one-second ticks would: the stock, the
// characters, the orders with their stages' times, the profile's records of finished work.
struct Facts {
    std::map<std::string, int> stock;
    std::vector<std::string> lines;
    std::vector<float> times;

    static Facts Of(PlayerLogic& l) {
        Facts f;
        for (const ItemPtr& item : l.Inventory().Items()) f.stock[item->ItemProfile()->Id()] += item->Amount();
        for (CharacterData* c : l.Characters()) {
            std::ostringstream line;
            line << c->Id() << " energy " << c->Energy().Value() << " hp " << c->Hp().Value();
            f.lines.push_back(line.str());
            f.times.insert(f.times.end(), {c->Pos().x, c->Pos().y, c->Pos().z});
            for (int slot = 0; slot < 20; ++slot) {
                auto* tool = dynamic_cast<const ItemTool*>(c->Equipment().GetEquipment(static_cast<EquipmentType>(slot)).get());
                if (tool) f.times.push_back(tool->UsingValue());
            }
        }
        for (IOrder2* o : l.Orders()) {
            auto* base = dynamic_cast<Order2Base*>(o);
            f.lines.push_back(o->Id() + " state " + std::to_string(static_cast<int>(o->State())) + " stage " +
                              std::to_string(base->StageIndex()) + " by " + (o->MyActor() ? o->MyActor()->ActorId() : "-"));
            for (const auto& stage : base->Stages()) f.times.push_back(stage->LastActionTime());
        }
        for (const std::string& id : l.RemovedResourceIds()) f.lines.push_back("taken " + id);
        f.lines.push_back("buildings " + std::to_string(l.Buildings().size()));
        f.lines.push_back("completed " + std::to_string(l.CompletedOrdersCount()));
        return f;
    }
    // "" when the same (times within a millisecond), else the first difference.
    static std::string Diff(const Facts& a, const Facts& b) {
        if (a.stock != b.stock) return "the stock";
        if (a.lines != b.lines) {
            for (size_t i = 0; i < std::min(a.lines.size(), b.lines.size()); ++i)
                if (a.lines[i] != b.lines[i]) return a.lines[i] + " / " + b.lines[i];
            return "the number of lines";
        }
        if (a.times.size() != b.times.size()) return "the number of times";
        for (size_t i = 0; i < a.times.size(); ++i)
            if (std::fabs(a.times[i] - b.times[i]) > 1e-3f) return "time " + std::to_string(i);
        return "";
    }
};

} // namespace

TEST_F(PlayerOrdersCampTest, AnOrderIsRefusedWhenItsParametersNameNothingToWorkOnOrTheStockLacksItsItems) {
    const CraftRecipe* recipe = gameData->GetCraftRecipe("id-recipe-tool-axe1");
    struct Case {
        const char* name;
        Order2Type type;
        std::vector<std::any> prms;
        const char* error;   // nullptr: refused for the items, with a warning
    };
    const std::vector<ItemPtr> price = {Stack("id-item-wood1", 5)};
    const Case cases[] = {
        {"mining without a resource", Order2Type::Mining, {}, "Cannot create a Mining order"},
        {"mining a recipe", Order2Type::Mining, {recipe}, "Cannot create a Mining order"},
        {"crafting without its recipe", Order2Type::Crafting, {static_cast<ICraftBuildingView*>(workbench)},
         "Cannot create a Crafting order"},
        {"a van that is a storage", Order2Type::VanUpgrade, {static_cast<engine::Component*>(storage)},
         "Cannot create a VanUpgrade order"},
        {"crafting without the ingredients", Order2Type::Crafting, {static_cast<ICraftBuildingView*>(workbench), recipe}, nullptr},
        {"building without the price", Order2Type::Building, {static_cast<IBuildingOrderView*>(hut), price}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recording.saved.clear();
        if (c.error) {
            LogCapture::ExpectError(c.error);
        }
        EXPECT_EQ(logic->CreateOrder(c.type, c.prms), nullptr);
        EXPECT_TRUE(logic->Orders().empty());
        EXPECT_TRUE(recording.saved.empty());
        EXPECT_TRUE(logic->Inventory().Items().empty());
    }
}

// The main road: the player picks a tree; the character with the axe walks there, fells it, and
// carries the wood to the storage; the tree leaves the camp and the profile remembers it as taken.
TEST_F(PlayerOrdersCampTest, ATreeIsFelledItsWoodCarriedHomeAndTheTreeRecordedAsTaken) {
    Wear(kGustav, "id-item-tool-axe1");
    StartCamp();
    ResourceView* tree = trees[0];
    const std::string treeId = tree->Id();
    // The camp hands the resource's component over, as the tap selected it.
    IOrder2* order = logic->CreateOrder(Order2Type::Mining, {static_cast<engine::Component*>(tree)});
    ASSERT_NE(order, nullptr);
    ASSERT_NE(order->MyActor(), nullptr);
    EXPECT_EQ(order->MyActor()->ActorId(), kGustav);
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Axe);
    EXPECT_EQ(order->Icon().path, tree->OrderIconSprite().path);
    EXPECT_EQ(logic->ObjectInOrder(&tree->transform()), order);
    EXPECT_EQ(logic->ObjectInOrder(&trees[1]->transform()), nullptr);
    EXPECT_TRUE(tree->ImOrderTarget());
    int selected = 0;
    auto sub = logic->OnSelectOrder().Subscribe([&](IOrder2* o) { selected += o == order; });
    logic->SendOrderSelectEvent(order);
    logic->SendOrderSelectEvent(nullptr);
    EXPECT_EQ(selected, 1);

    int completed = 0;
    auto done = logic->OnCompleteOrder().Subscribe([&](IOrder2*) { ++completed; });
    engine::Ref<engine::GameObject> treeObject(&tree->gameObject());
    world.StepSeconds(60.0);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(logic->Orders().empty());
    EXPECT_EQ(Amount("id-item-wood1"), 2);   // the axe's yield
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(treeObject);
    EXPECT_EQ(logic->RemovedResourceIds(), std::vector<std::string>{treeId});
    // The profile on disk holds the wood and no order.
    ASSERT_FALSE(recording.saved.empty());
    const ServerPlayer& saved = recording.saved.back();
    EXPECT_TRUE(saved.Orders.empty());
    EXPECT_EQ(saved.CompletedOrdersCount, 1);
    int wood = 0;
    for (const auto& item : saved.Inventory.Items) wood += item.Id == "id-item-wood1" ? item.Amount : 0;
    EXPECT_EQ(wood, 2);
}

TEST_F(PlayerOrdersCampTest, WithEveryCharacterBusyANewOrderWaitsAndTheFirstCharacterFreedTakesIt) {
    StartCamp();
    IOrder2* near = Mine(branches[0]);
    IOrder2* far = Mine(branches[1]);
    IOrder2* third = Mine(branches[2]);
    ASSERT_TRUE(near && far && third);
    EXPECT_EQ(near->State(), Order2State::InAction);
    EXPECT_EQ(far->State(), Order2State::InAction);
    EXPECT_EQ(third->State(), Order2State::WaitingActor);

    // The character that finished first, as the order ends (it still holds its actor then).
    std::string freed;
    auto sub = logic->OnCompleteOrder().Subscribe([&](IOrder2* o) {
        if (freed.empty() && o->MyActor()) freed = o->MyActor()->ActorId();
    });
    for (int i = 0; i < 60 * 64 && freed.empty(); ++i) world.Step();
    ASSERT_FALSE(freed.empty());
    // Within the same second of the tick the freed character takes it up.
    ASSERT_EQ(third->State(), Order2State::InAction);
    ASSERT_NE(third->MyActor(), nullptr);
    EXPECT_EQ(third->MyActor()->ActorId(), freed);
    world.StepSeconds(60.0);
    EXPECT_TRUE(logic->Orders().empty());
    EXPECT_EQ(Amount("id-item-wood1"), 3);
}

TEST_F(PlayerOrdersCampTest, AFullStorageMakesTheOrderWaitAndItCompletesOnceWhenRoomIsMade) {
    StartCamp();
    FillStorage();
    IOrder2* order = Mine(branches[0]);
    ASSERT_NE(order, nullptr);
    world.StepSeconds(30.0);
    ASSERT_EQ(logic->Orders().size(), 1u);
    EXPECT_EQ(order->MyActor()->StatusActor(), Order2ActorStatus::StorageIsFull);
    EXPECT_EQ(Amount("id-item-wood1"), 0);

    logic->Inventory().DefaultStorage()->RemoveFromStack(Stack("id-item-stone1", 1), 1, true, false);
    world.Step(3);
    EXPECT_TRUE(logic->Orders().empty());
    EXPECT_EQ(Amount("id-item-wood1"), 1);
    // More room later stores nothing a second time.
    logic->Inventory().DefaultStorage()->RemoveFromStack(Stack("id-item-stone1", 1), 1, true, false);
    world.StepSeconds(2.0);
    EXPECT_EQ(Amount("id-item-wood1"), 1);
}

// The player quits while the character walks to the tree and comes back later: the time away is
// replayed at start-up, and the order goes on from where that leaves it, or is done.
TEST_F(PlayerOrdersCampTest, ARunningOrderIsSavedAndAfterARestartGoesOnWhereTheTimeAwayLeavesIt) {
    struct Case {
        const char* name;
        int away;
        bool doneOffline;
    };
    for (const Case c : {Case{"a moment", 2, false}, Case{"an hour", 3600, true}}) {
        SCOPED_TRACE(c.name);
        OrdersCamp camp;
        camp.Wear(kGustav, "id-item-tool-axe1");
        camp.StartCamp();
        const std::string treeId = camp.trees[0]->Id();
        ASSERT_TRUE(camp.logic->CreateOrder(Order2Type::Mining, {static_cast<IResourceView*>(camp.trees[0])}));
        camp.world.StepSeconds(2.0);
        camp.logic->OnAppQuit();
        const ServerPlayer record = camp.recording.saved.back();
        ASSERT_EQ(record.Orders.size(), 1u);
        ASSERT_TRUE(record.Orders[0].Actor.has_value());
        camp.world.scene().DestroyNow(camp.logic->gameObject());

        PlayerLogic* next = camp.NewService();
        next->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&camp.recording));
        next->Deserialize(record, SerializerParams{});
        next->UpdateOrders(c.away, true);   // start-up, before the camp stands
        EXPECT_EQ(next->SetupCompletedOrders().size(), c.doneOffline ? 1u : 0u);
        next->UpdateAfterChangingStage(nullptr);
        camp.world.Step(6);
        if (!c.doneOffline) {
            ASSERT_EQ(next->Orders().size(), 1u);
            EXPECT_EQ(next->Orders()[0]->TargetView(), &camp.trees[0]->transform());
            EXPECT_EQ(next->Orders()[0]->MyActor()->ActorId(), kGustav);
            camp.world.StepSeconds(60.0);
        }
        EXPECT_TRUE(next->Orders().empty());
        EXPECT_EQ(next->Inventory().GetItemAmount("id-item-wood1"), 2);
        EXPECT_EQ(next->RemovedResourceIds(), std::vector<std::string>{treeId});
        EXPECT_EQ(next->CompletedOrdersCount(), 1);
    }
}

// Offline, the time away is replayed in one go. It must end as the one-second ticks of a player
// who never left would: the same items at the same seconds, the same characters and orders.
TEST_F(PlayerOrdersCampTest, TimeAwayReplayedAtOnceEndsAsOneSecondTicksWould) {
    GiveEveryKindOfOrder();
    StartCamp();
    world.StepSeconds(7.0);   // some orders are half-way through a stage
    logic->OnAppQuit();
    const ServerPlayer record = recording.saved.back();
    ASSERT_GE(record.Orders.size(), 5u);
    Quit(logic);

    // Ticks: the facts after every second, up to well after the last order is done.
    constexpr int kSeconds = 240;
    std::vector<Facts> ticked;
    std::vector<std::string> tickedOrder;
    {
        PlayerLogic* service = Restarted(record);
        auto sub = service->OnCompleteOrder().Subscribe([&](IOrder2* o) { tickedOrder.push_back(o->Id()); });
        for (int s = 1; s <= kSeconds; ++s) {
            service->UpdateOrders(1.0, false);
            ticked.push_back(Facts::Of(*service));
        }
        EXPECT_TRUE(service->Orders().empty()) << "the camp's work is done within the window";
        Quit(service);
    }
    for (int s : {1, 2, 5, 11, 23, 37, 58, 90, 131, 177, kSeconds}) {
        SCOPED_TRACE(s);
        PlayerLogic* service = Restarted(record);
        std::vector<std::string> replayedOrder;
        auto sub = service->OnCompleteOrder().Subscribe([&](IOrder2* o) { replayedOrder.push_back(o->Id()); });
        service->UpdateOrders(s, true);
        EXPECT_EQ(Facts::Diff(Facts::Of(*service), ticked[static_cast<size_t>(s - 1)]), "");
        if (s == kSeconds) {
            EXPECT_EQ(replayedOrder, tickedOrder);
        }
        Quit(service);
    }
    // A month away ends as the last second of the ticks: nothing more happens after the work.
    // Every order's event along the way changes the profile, but only where the replay ends is
    // saved.
    PlayerLogic* month = Restarted(record);
    recording.saved.clear();
    month->UpdateOrders(30.0 * 24 * 3600, true);
    EXPECT_EQ(Facts::Diff(Facts::Of(*month), ticked.back()), "");
    EXPECT_EQ(month->SetupCompletedOrders().size(), tickedOrder.size() - 1);   // the van's repair is not listed
    ASSERT_EQ(recording.saved.size(), 1u);
    EXPECT_TRUE(recording.saved[0].Orders.empty());
    EXPECT_EQ(recording.saved[0].CompletedOrdersCount, month->CompletedOrdersCount());
}

namespace {

// The record of one saved order set to its stage `index`, that stage with `fraction` of its time
// left, the stages before it done and those after it not begun; how long it has left then.
float SetSavedStage(ServerPlayerOrder2& order, size_t index, float fraction) {
    order.StageIndex = static_cast<int>(index);
    float left = 0.f;
    for (size_t i = 0; i < order.Stages.size(); ++i) {
        ServerPlayerOrderStage2& stage = order.Stages[i];
        stage.Started = i <= index;
        stage.Completed = i < index;
        stage.LastActionTime = i < index ? 0.f : i == index ? stage.TotalActionTime * fraction : stage.TotalActionTime;
        if (i >= index) left += stage.LastActionTime;
    }
    if (order.Actor) order.Actor->Started = true;
    return left;
}

std::map<std::string, int> StockOf(PlayerLogic& l) {
    std::map<std::string, int> stock;
    for (const ItemPtr& item : l.Inventory().Items()) stock[item->ItemProfile()->Id()] += item->Amount();
    return stock;
}

} // namespace

// A saved order of each kind, brought back at each of its stages with that stage's time whole,
// in part or all spent, is done exactly when the time its stages had left has passed: not a
// moment before, and by an hour or a month away for sure, with what the design data says it brings.
TEST_F(PlayerOrdersCampTest, ASavedOrderAtAnyStageIsDoneOnceTheTimeItsStagesHadLeftHasPassed) {
    struct Kind {
        const char* name;
        std::function<IOrder2*()> give;
        std::map<std::string, int> gains;   // the stock's change once it is done
        size_t buildings;                  // the profile's buildings once it is done
    };
    const size_t buildingsBefore = logic->Buildings().size();
    const Kind kinds[] = {
        {"felling a tree with the axe", [&] { return Mine(trees[0]); }, {{"id-item-wood1", 2}}, buildingsBefore},
        {"crafting an axe",
         [&] {
             return logic->CreateOrder(Order2Type::Crafting, {static_cast<ICraftBuildingView*>(workbench),
                                                              gameData->GetCraftRecipe("id-recipe-tool-axe1")});
         },
         {{"id-item-tool-axe1", 1}},
         buildingsBefore},
        {"putting up the hut",
         [&] {
             const std::vector<ItemPtr> price = {Stack("id-item-wood1", 5), Stack("id-item-stone1", 5)};
             return logic->CreateOrder(Order2Type::Building, {static_cast<IBuildingOrderView*>(hut), price});
         },
         {},
         buildingsBefore + 1},
        {"repairing the van", [&] { return logic->CreateOrder(Order2Type::CustomAnimation, {static_cast<ICustomObjectView*>(van), &repair}); },
         {{"id-item-stone1", 1}},
         buildingsBefore},
    };
    Wear(kGustav, "id-item-tool-axe1");
    Wear(kGustav, "id-item-tool-hammer1");
    Store("id-item-wood1", 20);
    Store("id-item-stone1", 10);
    StartCamp();
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        IOrder2* order = kind.give();
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->State(), Order2State::InAction);
        logic->OnAppQuit();
        const ServerPlayer saved = recording.saved.back();
        ASSERT_TRUE(order->CancelNow());   // the camp is free for the next kind
        world.Step(5);
        ASSERT_EQ(saved.Orders.size(), 1u);

        for (size_t stage = 0; stage < saved.Orders[0].Stages.size(); ++stage) {
            for (float fraction : {1.f, 0.4f, 0.f}) {
                ServerPlayer record = saved;
                const float left = SetSavedStage(record.Orders[0], stage, fraction);
                for (double away : {static_cast<double>(left) - 0.5, 3600.0, 30.0 * 24 * 3600}) {
                    if (away <= 0.0) continue;
                    SCOPED_TRACE(testing::Message() << "stage " << stage << ", " << fraction << " of it left, " << away << " s away");
                    PlayerLogic* service = Restarted(record);
                    std::map<std::string, int> done = StockOf(*service);
                    for (const auto& [id, amount] : kind.gains) done[id] += amount;
                    service->UpdateOrders(away, true);
                    const bool finished = away >= left;
                    EXPECT_EQ(service->Orders().size(), finished ? 0u : 1u);
                    if (finished) {
                        EXPECT_EQ(StockOf(*service), done);
                        EXPECT_EQ(service->Buildings().size(), kind.buildings);
                        EXPECT_EQ(service->CompletedOrdersCount(), saved.CompletedOrdersCount + 1);
                    }
                    Quit(service);
                }
            }
        }
    }
}

// Two characters at work when the game closed: the one whose order had less time left is done
// first, even when its stage had none left at all.
TEST_F(PlayerOrdersCampTest, SavedOrdersAreDoneInTheOrderOfTheTimeTheyHadLeft) {
    Wear(kGustav, "id-item-tool-axe1");
    Store("id-item-wood1", 20);
    Store("id-item-stone1", 10);
    StartCamp();
    IOrder2* tree = Mine(trees[0]);
    IOrder2* repairing = logic->CreateOrder(Order2Type::CustomAnimation, {static_cast<ICustomObjectView*>(van), &repair});
    ASSERT_TRUE(tree && repairing);
    ASSERT_EQ(repairing->State(), Order2State::InAction);
    const std::vector<std::string> ids = {tree->Id(), repairing->Id()};
    logic->OnAppQuit();
    ServerPlayer record = recording.saved.back();
    Quit(logic);
    ASSERT_EQ(record.Orders.size(), 2u);
    ASSERT_EQ(record.Orders[0].Id, ids[0]);
    // The walk to the tree is over, the repair is at its last stage with all its time to go.
    const float treeLeft = SetSavedStage(record.Orders[0], 0, 0.f);
    const float repairLeft = SetSavedStage(record.Orders[1], record.Orders[1].Stages.size() - 1, 1.f);
    ASSERT_LT(treeLeft, repairLeft) << "the fixture needs the tree to be done first";

    for (double away : {static_cast<double>(repairLeft) + 1.0, 3600.0, 30.0 * 24 * 3600}) {
        SCOPED_TRACE(away);
        PlayerLogic* service = Restarted(record);
        std::vector<std::string> finished;
        auto sub = service->OnCompleteOrder().Subscribe([&](IOrder2* o) { finished.push_back(o->Id()); });
        service->UpdateOrders(away, true);
        EXPECT_EQ(finished, ids);
        Quit(service);
    }
}

TEST_F(PlayerOrdersCampTest, ARefreshWithoutOrdersAnswersAtOnceAndChangesNothing) {
    StartCamp();
    engine::Result<bool> result = Wait(logic->RefreshOrders(120, 0, false));
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.value);
}

// The camp that asked for the refresh goes while it runs (the player left the stage): the orders
// must not stay frozen.
TEST_F(PlayerOrdersCampTest, ARefreshStoppedHalfwayLeavesTheOrdersRunning) {
    StartCamp();
    ASSERT_NE(Mine(trees[0]), nullptr);
    auto out = std::make_shared<std::optional<engine::Result<bool>>>();
    caller->RunAsync(profiletest::Capture(logic->RefreshOrders(3, 0, true), out));
    world.Step();
    ASSERT_TRUE(logic->OrderScheduler().IsPaused()) << "the refresh is under way";
    world.scene().DestroyNow(caller->gameObject());
    caller = nullptr;
    world.Step();
    EXPECT_FALSE(out->has_value());
    EXPECT_FALSE(logic->OrderScheduler().IsPaused());
}

// Back after a pause of a minute: the tree the character was walking to was taken meanwhile, so
// the order moves to another tree, catches up the minute and rebuilds nothing it should not.
TEST_F(PlayerOrdersCampTest, ARefreshMovesAnOrderToALikeTreeAndCatchesUpThePause) {
    Wear(kGustav, "id-item-tool-axe1");
    StartCamp();
    IOrder2* order = Mine(trees[0]);
    ASSERT_NE(order, nullptr);
    world.scene().DestroyNow(trees[0]->gameObject());
    const float walk = order->CurStageLastActionTime();
    const std::string likeId = trees[1]->Id();

    engine::Result<bool> result = Wait(logic->RefreshOrders(3, 0, true));
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.value);
    ASSERT_EQ(logic->Orders().size(), 1u);
    EXPECT_EQ(order->TargetView(), &trees[1]->transform());
    EXPECT_LT(order->CurStageLastActionTime(), walk - 2.9f);
    EXPECT_TRUE(logic->SetupCompletedOrders().empty());
    world.StepSeconds(60.0);
    EXPECT_EQ(Amount("id-item-wood1"), 2);
    EXPECT_EQ(logic->RemovedResourceIds(), std::vector<std::string>{likeId});
}

// An order done during a refresh's catch-up is the camp's at once: it leaves no line for a
// welcome-back popup (that popup is for the start of a run).
TEST_F(PlayerOrdersCampTest, AnOrderDoneInARefreshIsListedForNoWelcomeBack) {
    Wear(kGustav, "id-item-tool-axe1");
    StartCamp();
    ASSERT_NE(Mine(trees[0]), nullptr);
    engine::Result<bool> result = Wait(logic->RefreshOrders(3600, 0, false));
    EXPECT_TRUE(result.success);
    EXPECT_TRUE(logic->Orders().empty());
    EXPECT_EQ(logic->CompletedOrdersCount(), 1);
    EXPECT_TRUE(logic->SetupCompletedOrders().empty());
}
