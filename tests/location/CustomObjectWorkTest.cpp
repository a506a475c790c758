// The work on a camp object: the checks before its order starts and the hints for what is
// missing, the order's end (completed or cancelled), the farm that talks instead of working, the
// order picked up again after a restart, and the van's upgrade.
#include <gtest/gtest.h>

#include "CustomObjectFixture.h"
#include "LogCapture.h"
#include "data/orders/IOrder2.h"
#include "data/records/CustomObjectData.h"
#include "data/records/VanData.h"
#include "location/CustomObjectFarm.h"

using namespace game;
using customobjecttest::CampWorld;
using customobjecttest::kHammer;
using customobjecttest::kStone;
using customobjecttest::kThingId;
using customobjecttest::kWood;
using testsupport::LogCapture;

namespace {

// Reads the child's own flag, and the name must be that of a real child, because the result of
// Find is used without a check.
bool Active(CustomObjectVan& o, const char* child) { return o.gameObject().Find(child)->activeSelf(); }

} // namespace

TEST(CustomObjectWork, AMissingToolOrMissingItemsShowTheirHintAndOnlyAPaidPurchaseTriesAgain) {
    struct Case {
        const char* missing;
        int choice;
        bool success;
        bool triesAgain;
    };
    const Case cases[] = {
        {"tool", 1, true, true}, {"tool", 1, false, false}, {"tool", 0, true, false},
        {"items", 1, true, true}, {"items", 1, false, false}, {"items", 0, true, false},
    };
    for (const Case& c : cases) {
        const bool noTool = std::string(c.missing) == "tool";
        SCOPED_TRACE(std::string(c.missing) + ", answer " + std::to_string(c.choice) + (c.success ? " paid" : " unpaid"));
        CampWorld camp;
        CustomObjectVan* thing = camp.Make();
        ASSERT_NE(thing, nullptr);
        // Each row supplies the need that is not under test, so exactly one thing is missing and
        // the hint can only be about that.
        if (!noTool) camp.Equip(kHammer);
        if (noTool) camp.Give(kWood, 2);
        thing->OnActionNowPart2();
        ASSERT_EQ(camp.hints->asked.size(), 1u);
        const auto& hint = camp.hints->asked[0];
        if (noTool) {
            ASSERT_NE(hint.tool, nullptr);
            EXPECT_EQ(hint.tool->Id(), kHammer);
        } else {
            ASSERT_EQ(hint.items.size(), 1u);
            EXPECT_EQ(hint.items[0]->ItemProfile()->Id(), kWood);
            EXPECT_EQ(hint.items[0]->Amount(), 2);
        }
        EXPECT_TRUE(camp.logic->Orders().empty());

        // What the purchase brought, then the hint's answer.
        if (noTool) camp.Equip(kHammer);
        if (!noTool) camp.Give(kWood, 2);
        // By now tool and wood are both there in every row, even the unpaid ones, so an order that
        // does not appear is due to the answer and not to a lack.
        hint.answer(c.choice, c.success);
        // The order list and the object's own order id must agree: one order and an id after a
        // paid answer 1, no order and an empty id otherwise.
        EXPECT_EQ(camp.logic->Orders().size(), c.triesAgain ? 1u : 0u);
        EXPECT_EQ(thing->MyOrderId().empty(), !c.triesAgain);
    }
}

TEST(CustomObjectWork, TheStartedOrderUsesTheStatesItemsAndItsEndMovesTheObjectOnInTheSceneAndTheProfile) {
    CampWorld camp;
    CustomObjectVan* thing = camp.Make();
    ASSERT_NE(thing, nullptr);
    camp.logic->SetupSceneCustomObjects();  // the object's record, as the start-up makes it
    camp.Equip(kHammer);
    camp.Give(kWood, 5);
    thing->OnActionNowPart2();
    ASSERT_EQ(camp.logic->Orders().size(), 1u);
    // The pointer is read only before RunOrders, since a finished order leaves the list.
    IOrder2* order = camp.logic->Orders()[0];
    EXPECT_EQ(order->OrderType(), Order2Type::CustomAnimation);
    EXPECT_EQ(order->SecondId(), kThingId);
    EXPECT_EQ(order->Id(), thing->MyOrderId());
    // The 2 wood that state 0 needs are taken when the order starts, not when it ends: 5 - 2 = 3
    // before any time has run.
    EXPECT_EQ(camp.Stock(kWood), 3);

    // The run may stop as soon as the state changes. The checks that follow repeat the condition,
    // so an order that never ends fails there.
    camp.RunOrders(120.0, [&] { return thing->State() == 1; });
    EXPECT_EQ(thing->State(), 1);
    EXPECT_FALSE(Active(*thing, "State0"));
    EXPECT_TRUE(Active(*thing, "State1"));
    // The scene object and the player's data hold the state separately, so both are checked; a
    // change in the scene alone would be lost on the next load.
    EXPECT_EQ(camp.logic->GetCustomObjectState(kThingId), 1);
    EXPECT_EQ(camp.Stock(kStone), 1);
    EXPECT_EQ(camp.logic->GetParameterValue("thing_done"), "1");
    EXPECT_TRUE(thing->MyOrderId().empty());
}

TEST(CustomObjectWork, ACancelledOrderLeavesTheStateAndTheObjectFollowsOnlyItsNextOrder) {
    CampWorld camp;
    CustomObjectVan* thing = camp.Make();
    ASSERT_NE(thing, nullptr);
    camp.Equip(kHammer);
    // Enough for two starts of 2 wood each, so the second start does not depend on whether the
    // cancelled order gives its wood back.
    camp.Give(kWood, 4);
    thing->OnActionNowPart2();
    ASSERT_EQ(camp.logic->Orders().size(), 1u);
    // Kept as a copy, because the object's id is empty once the cancellation has reached it.
    const std::string cancelled = thing->MyOrderId();
    ASSERT_TRUE(camp.logic->Orders()[0]->CancelNow());
    // The object is given a few steps to notice that its order is gone before its state and id are
    // checked.
    camp.world.Step(4);
    EXPECT_EQ(thing->State(), 0);
    EXPECT_TRUE(thing->MyOrderId().empty());
    EXPECT_TRUE(Active(*thing, "State0"));

    thing->OnActionNowPart2();
    ASSERT_EQ(camp.logic->Orders().size(), 1u);
    // The second order needs an id of its own; with the old one, the object could not tell the end
    // of this order from that of the cancelled one.
    EXPECT_NE(thing->MyOrderId(), cancelled);
    camp.RunOrders(120.0, [&] { return thing->State() == 1; });
    EXPECT_EQ(thing->State(), 1);
}

TEST(CustomObjectWork, TheFarmTalksOnceItsFarmersHaveGoneAndTheirLeavingOpensADialogue) {
    CampWorld camp;
    auto* farm = camp.Make<CustomObjectFarm>("CustomObjectFarm");
    ASSERT_NE(farm, nullptr);
    camp.Equip(kHammer);
    camp.Give(kWood, 2);
    farm->OnActionNowPart2();  // the list of needs confirmed: state 0 works
    ASSERT_EQ(camp.logic->Orders().size(), 1u);
    // The start of the work is silent. The first dialogue belongs to the change to state 1, which
    // is why the count is checked again after the run.
    EXPECT_TRUE(camp.dialogues->started.empty());
    camp.RunOrders(120.0, [&] { return farm->State() == 1; });
    ASSERT_EQ(farm->State(), 1);
    ASSERT_EQ(camp.dialogues->started.size(), 1u);
    // The escaped bytes are part of the id, which is compared byte for byte, so a plain letter
    // typed in their place would not match. The hyphen ends the second escape, as it is no hex
    // digit.
    EXPECT_EQ(camp.dialogues->started[0].id, "dialogu\xD1\x83-ep8-3");
    EXPECT_TRUE(camp.dialogues->started[0].choice1);
    EXPECT_FALSE(camp.dialogues->started[0].choice2);
    EXPECT_TRUE(camp.dialogues->started[0].hideUi);

    // Beyond its first state a tap on the bubble plays the other dialogue and starts no work.
    camp.Give(kWood, 2);
    // This enters through OnActionNow, the tap itself, and not through the confirmed part used
    // above. Wood is in stock again, so a shortage cannot explain why no order starts.
    farm->OnActionNow();
    ASSERT_EQ(camp.dialogues->started.size(), 2u);
    EXPECT_EQ(camp.dialogues->started[1].id, "dialogue-ep8-4");
    EXPECT_TRUE(camp.dialogues->started[1].choice1 && camp.dialogues->started[1].choice2);
    EXPECT_TRUE(camp.logic->Orders().empty());
    EXPECT_TRUE(camp.hints->asked.empty());
}

TEST(CustomObjectWork, AnOrderRunningAtARestartIsPickedUpAgainAndMovesTheObjectOnWhenItEnds) {
    // Declared outside the block so that the saved data outlives the first camp, which is
    // destroyed before the second one is built.
    ServerPlayer saved;
    {
        CampWorld before;
        CustomObjectVan* thing = before.Make();
        ASSERT_NE(thing, nullptr);
        before.logic->SetupSceneCustomObjects();
        before.Equip(kHammer);
        before.Give(kWood, 2);
        thing->OnActionNowPart2();
        // Runs the order only part of the way: it must still be in the list when the data is
        // saved, or there would be nothing to pick up.
        before.RunOrders(3.0);
        ASSERT_EQ(before.logic->Orders().size(), 1u);
        saved = before.logic->Serialize();
    }
    CampWorld after;
    // The data is loaded before the object is made and set up, so the running order is already
    // known when the object looks for it. The test hands this camp no tool or wood.
    after.logic->Deserialize(saved, SerializerParams{});
    CustomObjectVan* thing = after.Make();
    ASSERT_NE(thing, nullptr);
    after.logic->SetupSceneCustomObjects();
    ASSERT_EQ(after.logic->Orders().size(), 1u);
    // The link is restored through the id; without it the order would end and the object would
    // stay in state 0.
    EXPECT_EQ(thing->MyOrderId(), after.logic->Orders()[0]->Id());
    after.RunOrders(120.0, [&] { return thing->State() == 1; });
    EXPECT_EQ(thing->State(), 1);
    EXPECT_EQ(after.logic->GetCustomObjectState(kThingId), 1);
}

TEST(VanUpgrade, TheNextLevelsOrderNeedsItsItemsAndAVanAtItsLastLevelOffersNone) {
    CampWorld camp;
    CustomObjectVan* van = camp.Make();
    ASSERT_NE(van, nullptr);
    // State 1 is the repaired van, the state from which this test upgrades it.
    van->SetVanState(1);
    camp.Equip(kHammer);

    // Without the 4 stone the upgrade would be free: the hint asks for them instead.
    van->StartVanUpgrade();
    ASSERT_EQ(camp.hints->asked.size(), 1u);
    ASSERT_EQ(camp.hints->asked[0].items.size(), 1u);
    EXPECT_EQ(camp.hints->asked[0].items[0]->ItemProfile()->Id(), kStone);
    EXPECT_EQ(camp.hints->asked[0].items[0]->Amount(), 4);
    EXPECT_TRUE(camp.logic->Orders().empty());

    camp.Give(kStone, 4);
    // The stone is in stock before the answer, because a paid answer tries the upgrade again at
    // once and checks the items anew.
    camp.hints->asked[0].answer(1, true);
    ASSERT_EQ(camp.logic->Orders().size(), 1u);
    IOrder2* order = camp.logic->Orders()[0];
    EXPECT_EQ(order->OrderType(), Order2Type::VanUpgrade);
    EXPECT_EQ(order->SecondId(), kThingId);
    EXPECT_EQ(camp.Stock(kStone), 0);
    camp.RunOrders(200.0, [&] { return camp.logic->Orders().empty(); });
    EXPECT_EQ(camp.logic->VanData().Level(), 1);
    EXPECT_EQ(van->State(), 1);  // an upgraded van is still the repaired van

    // The design data has levels 0 to 2: from level 2 there is nothing to upgrade to.
    camp.logic->VanData().UpgradeNow();
    LogCapture::ExpectError("no upgrade after level 2");
    van->StartVanUpgrade();
    EXPECT_TRUE(camp.logic->Orders().empty());
    // Still the one hint from the first attempt: at the last level the call ends with the logged
    // error before it asks for items.
    EXPECT_EQ(camp.hints->asked.size(), 1u);
}
