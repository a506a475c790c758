#include <gtest/gtest.h>

#include <functional>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "app/compose/GameCompositionRoot.h"
#include "app/compose/GameFactory.h"
#include "core/GameContextRoot.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/CharacterData.h"
#include "orders/Order2Crafting.h"

using namespace game;
using namespace profiletest;
using testsupport::LogCapture;

namespace {

class PlayerOrdersTest : public ::testing::Test, public ProfileWorld {};

// The real factory, with its short info popup recorded instead of shown.
class InfoRecordingFactory : public GameFactory {
public:
    void CreateInfoPopup(const std::string& infoText) override { infos.push_back(infoText); }
    std::vector<std::string> infos;
};

} // namespace

// The fixture holds a running mining order carried by Wren (who is healing now), and a waiting
// crafting order.
TEST_F(PlayerOrdersTest, SavedOrdersComeBackAsTheyWereAndTheWaitingOneFindsAFreeCharacter) {
    const ServerPlayer fixture = FixtureRecord();
    logic->Deserialize(fixture, SerializerParams{});

    std::vector<IOrder2*> orders = logic->Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0]->OrderType(), Order2Type::Mining);
    EXPECT_EQ(orders[0]->State(), Order2State::InAction);
    ASSERT_NE(orders[0]->MyActor(), nullptr);
    EXPECT_EQ(orders[0]->MyActor()->ActorId(), "id-character-wren");
    EXPECT_NEAR(orders[0]->CurStageLastActionTime(), 7.3f, 1e-4f);
    // The background actor writes the same actor record back (the whole file's round trip is
    // the profile tests' business).
    EXPECT_EQ(logic->OrderRecords()[0].Actor, fixture.Orders[0].Actor);

    logic->UpdateOrders(1.0, false);
    ASSERT_NE(orders[1]->MyActor(), nullptr);
    EXPECT_EQ(orders[1]->MyActor()->ActorId(), "id-character-oskar");
    EXPECT_NEAR(orders[0]->CurStageLastActionTime(), 6.3f, 1e-4f);
}

TEST_F(PlayerOrdersTest, AfterABattleADeadCharactersOrderWaitsAndALivingOneCarriesTheDamage) {
    for (bool dies : {true, false}) {
        logic->Deserialize(FixtureRecord(), SerializerParams{});
        logic->UpdateOrders(1.0, false);
        IOrder2* order = logic->Orders()[1];
        CharacterData* oskar = logic->GetCharacter("id-character-oskar");
        ASSERT_EQ(order->MyActor()->ActorId(), "id-character-oskar");

        oskar->SetAfterBattleHP(dies ? 0.f : 700.f);
        logic->SetupDamageAfterBattle();
        if (dies) {
            EXPECT_EQ(order->State(), Order2State::WaitingActor);
            EXPECT_EQ(order->MyActor(), nullptr);
        } else {
            EXPECT_EQ(order->MyActor()->ActorId(), "id-character-oskar");
            EXPECT_FLOAT_EQ(order->UnitDamage(), 300.f);
            EXPECT_FLOAT_EQ(oskar->AfterBattleHp(), oskar->Hp().Value());   // no longer pending
        }
    }
}

TEST_F(PlayerOrdersTest, AFullOrderPanelRefusesTheOrderWithAnInfoPopupAndChangesNothing) {
    auto& factory = world.CreateWith<InfoRecordingFactory>("GameFactory");
    // Only the services these tests use are in the scene.
    LogCapture::ExpectError("Cannot bind ");
    LogCapture::ExpectError("Nothing is bound to game::IUISystem");
    LogCapture::ExpectError("Nothing is bound to game::NotificationsController");
    world.CreateWith<GameCompositionRoot>("GameContextRoot");
    logic->Inject();  // as the service's start-up does
    logic->Deserialize(FixtureRecord(), SerializerParams{});
    logic->AddOrderSlots(static_cast<int>(logic->Orders().size()) - logic->OrderSlots().Value());
    const std::vector<ServerPlayerOrder2> before = logic->OrderRecords();
    const int wood = logic->Inventory().GetItemAmount("id-item-wood");

    // Asked before anything is looked at: the order is not even made.
    EXPECT_EQ(logic->CreateOrder(Order2Type::Crafting, {}), nullptr);
    EXPECT_EQ(factory.infos, (std::vector<std::string>{"All order slots are busy."}));
    EXPECT_EQ(logic->OrderRecords(), before);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-wood"), wood);
}

// Wren's mining order comes home to a storage with no room for its wood and waits there. Once the
// stage is set up, the first room the player makes lets it finish, once, with its wood stored.
TEST(PlayerOrdersRoom, AnOrderWaitingAtAFullStorageFinishesOnceWhenRoomIsMade) {
    struct Case {
        const char* name;
        std::function<void(PlayerLogic&, const ItemProfile&)> makeRoom;
        int woodChange;  // besides the order's 3
    };
    const Case cases[] = {
        {"a stack taken out",
         [](PlayerLogic& l, const ItemProfile& wood) {
             l.Inventory().DefaultStorage()->RemoveFromStack(std::make_shared<Item>(&wood, 40), 40, true, false);
         },
         -40},
        {"a slot bought", [](PlayerLogic& l, const ItemProfile&) { l.AddStorageSlots(1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileWorld w;
        ServerPlayer record = FixtureRecord();
        record.Orders.resize(1);  // the mining order alone
        w.logic->Deserialize(record, SerializerParams{});
        const ItemProfile& wood = *w.gameData->GetItemProfile("id-item-wood");
        Storage& storage = *w.logic->Inventory().DefaultStorage();
        const std::vector<ItemPtr> harvest{std::make_shared<Item>(&wood, 3)};
        while (storage.CanAdd(harvest)) ASSERT_TRUE(storage.AddToStack(std::make_shared<Item>(&wood, 40), true));

        IOrder2* order = w.logic->Orders()[0];
        w.logic->UpdateOrders(60.0, false);
        ASSERT_NE(order->MyActor(), nullptr);
        ASSERT_EQ(order->MyActor()->StatusActor(), Order2ActorStatus::StorageIsFull);
        w.logic->UpdateAfterChangingStage(nullptr);
        w.world.StepSeconds(0.5);
        ASSERT_EQ(w.logic->Orders().size(), 1u) << "nothing has made room yet";

        const int woodBefore = w.logic->Inventory().GetItemAmount("id-item-wood");
        c.makeRoom(*w.logic, wood);
        w.world.Step(2);
        EXPECT_TRUE(w.logic->Orders().empty());
        EXPECT_EQ(w.logic->Inventory().GetItemAmount("id-item-wood"), woodBefore + c.woodChange + 3);
        for (IOrder2Actor* actor : w.logic->OrderScheduler().Actors()) {
            EXPECT_EQ(actor->StatusActor(), Order2ActorStatus::Free) << actor->ActorId();
        }

        // More changes of the stock later store nothing a second time.
        w.logic->Inventory().DefaultStorage()->RemoveFromStack(std::make_shared<Item>(&wood, 1), 1, true, false);
        w.world.StepSeconds(2.0);
        EXPECT_EQ(w.logic->Inventory().GetItemAmount("id-item-wood"), woodBefore + c.woodChange + 3 - 1);
    }
}
