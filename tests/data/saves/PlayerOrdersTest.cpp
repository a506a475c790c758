#include <gtest/gtest.h>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "data/records/CharacterData.h"

using namespace game;
using namespace profiletest;
using testsupport::LogCapture;

namespace {

class PlayerOrdersTest : public ::testing::Test, public ProfileWorld {};

} // namespace

// The fixture holds a running mining order (a kind this build cannot run yet) carried by Wren,
// and a waiting crafting order.
TEST_F(PlayerOrdersTest, SavedOrdersComeBackAndAnOrderTheGameCannotRunIsKeptWithItsCharacter) {
    const ServerPlayer fixture = FixtureRecord();
    logic->Deserialize(fixture, SerializerParams{});

    std::vector<IOrder2*> orders = logic->Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0]->Id(), "order-0002");
    EXPECT_EQ(orders[0]->OrderType(), Order2Type::Crafting);
    ASSERT_EQ(logic->OrderRecords().size(), 2u);
    EXPECT_EQ(logic->OrderRecords()[0], fixture.Orders[0]);   // unchanged, in its place

    // Wren stays with the mining order; Oskar takes the crafting one.
    logic->UpdateOrders(1.0, false);
    ASSERT_NE(orders[0]->MyActor(), nullptr);
    EXPECT_EQ(orders[0]->MyActor()->ActorId(), "id-character-oskar");
}

TEST_F(PlayerOrdersTest, AfterABattleADeadCharactersOrderWaitsAndALivingOneCarriesTheDamage) {
    for (bool dies : {true, false}) {
        logic->Deserialize(FixtureRecord(), SerializerParams{});
        logic->UpdateOrders(1.0, false);
        IOrder2* order = logic->Orders()[0];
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
