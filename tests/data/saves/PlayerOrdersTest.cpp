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
