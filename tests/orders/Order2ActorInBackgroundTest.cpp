/*
 * Pins down the numbers and the state that a background actor gives to the order it carries. Each
 * test builds a Camp, takes a character from it and wraps that character in an actor, whose
 * speeds, work times and tool wear then follow from the character's condition and worn tools. The
 * later tests turn to the state shared with the order: status, stage flags and position, first set
 * directly, then copied to another actor or passed through a save record.
 */
#include <gtest/gtest.h>

#include "OrderFixture.h"

using namespace game;
using ordertest::Camp;
using ordertest::TestOrder;

// Being wounded replaces the base speed of 2.47 with 0.4 and cancels the tired factor of 0.3; the
// tool effect then multiplies the speed by 1 + effect. Tired with an effect of 0.5 gives 2.47 *
// 0.3 * 1.5, about 1.11. An effect of -1 would give 0 and comes out as 0.04 instead.
TEST(Order2ActorInBackground, WalkingSpeedFollowsHitPointsEnergyAndTheMoveEffect) {
    struct Case {
        const char* name;
        bool wounded;   // hit points 0
        bool tired;     // energy 0
        float effect;   // MoveSpeed effect of the worn tool
        float expected;
    };
    const Case cases[] = {
        {"healthy and rested", false, false, 0.f, 2.47f},
        {"tired", false, true, 0.f, 2.47f * 0.3f},
        {"tired with a fast tool", false, true, 0.5f, 2.47f * 0.3f * 1.5f},
        {"wounded, whatever the energy", true, true, 0.5f, 0.4f * 1.5f},
        {"wounded and rested", true, false, 0.f, 0.4f},
        // An effect of -1 or less must not stop the walk for good.
        {"an effect that would stop it", false, false, -1.f, 0.04f},
    };
    for (const Case& c : cases) {
        Camp camp;
        auto& boots = camp.Tool("id-item-boots", EquipmentType::Boots, {EquipmentEffect(EffectType::MoveSpeed, c.effect)});
        CharacterData& ch = camp.Character("id-character-a");
        if (c.effect != 0.f) camp.Wear(ch, boots);
        if (c.wounded) ch.IncrementHp(-2000.f);
        if (c.tired) ch.IncrementEnergy(-100.f);
        Order2ActorInBackground actor(&ch);
        EXPECT_NEAR(actor.GetMoveSpeed(), c.expected, 1e-5f) << c.name;
    }
}

// Tiredness doubles the time and a divider splits it, before the result is raised to a whole
// second and one more is added: crafting 10 s with divider 4 is 2.5, then 3, then 4. Mining gets
// this rounding only with a divider, so 10 stays 10 but 10 / 2 becomes 6.
TEST(Order2ActorInBackground, WorkTimesAreWholeSecondsExceptMiningWithoutADivider) {
    struct Case {
        const char* name;
        EffectType divider;
        float dividerValue;
        bool tired;
        float mining, crafting, building;
    };
    const Case cases[] = {
        {"no dividers", EffectType::Unknown, 0.f, false, 10.f, 11.f, 11.f},
        {"no energy doubles the time", EffectType::Unknown, 0.f, true, 20.f, 21.f, 21.f},
        {"mining divider", EffectType::MiningTimeDivider, 2.f, false, 6.f, 11.f, 11.f},
        {"crafting divider", EffectType::CraftingTimeDivider, 4.f, false, 10.f, 4.f, 11.f},
        {"building divider, tired", EffectType::BuildingTimeDivider, 2.f, true, 20.f, 21.f, 11.f},
    };
    for (const Case& c : cases) {
        Camp camp;
        auto& gloves = camp.Tool("id-item-gloves", EquipmentType::Gloves, {EquipmentEffect(c.divider, c.dividerValue)});
        CharacterData& ch = camp.Character("id-character-a");
        if (c.dividerValue != 0.f) camp.Wear(ch, gloves);
        if (c.tired) ch.IncrementEnergy(-100.f);
        Order2ActorInBackground actor(&ch);
        EXPECT_FLOAT_EQ(actor.GetMiningTime(10.f), c.mining) << c.name;
        EXPECT_FLOAT_EQ(actor.GetCraftingTime(10.f), c.crafting) << c.name;
        EXPECT_FLOAT_EQ(actor.GetBuildingTime(10.f), c.building) << c.name;
    }
    Camp camp;
    Order2ActorInBackground actor(&camp.Character("id-character-a"));
    EXPECT_FLOAT_EQ(actor.GetMiningTime(0.3f), 0.3f);   // not made whole
    EXPECT_FLOAT_EQ(actor.GetEnergyWithConsumptionFactor(3.f), 3.f);
}

// Decrements of different worn tools add up and the sum scales the wear: 0.25 leaves 8 * 0.75 = 6,
// while 1.25 would give -2 and is cut to 0, since negative wear would repair the tool.
TEST(Order2ActorInBackground, ToolDamageIsReducedButNeverMendsTheTool) {
    Camp camp;
    auto& gloves = camp.Tool("id-item-gloves", EquipmentType::Gloves, {EquipmentEffect(EffectType::ToolDamageDecrement, 0.25f)});
    auto& charm = camp.Tool("id-item-charm", EquipmentType::Shirt, {EquipmentEffect(EffectType::ToolDamageDecrement, 1.f)});
    CharacterData& ch = camp.Character("id-character-a");
    Order2ActorInBackground actor(&ch);
    EXPECT_FLOAT_EQ(actor.GetToolDamage(8.f), 8.f);
    camp.Wear(ch, gloves);
    EXPECT_FLOAT_EQ(actor.GetToolDamage(8.f), 6.f);
    camp.Wear(ch, charm);   // 1.25 in all
    EXPECT_FLOAT_EQ(actor.GetToolDamage(8.f), 0.f);
    // Without a character there are no worn tools to read, so the wear passes through unchanged.
    Order2ActorInBackground noRecord(nullptr);
    EXPECT_FLOAT_EQ(noRecord.GetToolDamage(8.f), 8.f);
}

TEST(Order2ActorInBackground, StatusAndStageFlags) {
    Camp camp;
    TestOrder order(&camp, {}, {});
    Order2ActorInBackground actor(&camp.Character("id-character-a"));
    EXPECT_EQ(actor.Position(), engine::Vector3::zero());
    EXPECT_EQ(actor.ActorId(), "id-character-a");

    // The order has no actor yet, so its current stage is null, and starting a null stage counts
    // as completed at once. The same call below, followed by the InAction status, leaves the stage
    // uncompleted.
    actor.StartStage(&order, order.CurrentStage());
    EXPECT_TRUE(actor.StageCompleted());
    actor.ClearStageFlags();
    EXPECT_FALSE(actor.StageCompleted());

    actor.StartStage(&order, nullptr);
    actor.SetStatus(Order2ActorStatus::InAction, &order);
    EXPECT_FALSE(actor.StageCompleted());
    EXPECT_EQ(actor.MyOrder(), &order);
    EXPECT_EQ(actor.StatusOrder(), nullptr);   // kept only for the statuses that show a problem

    actor.SetStatus(Order2ActorStatus::NoTool, &order);
    EXPECT_EQ(actor.StatusOrder(), &order);
    EXPECT_EQ(actor.MyOrder(), &order);
    // Free drops the remembered order even though one is passed in.
    actor.SetStatus(Order2ActorStatus::Free, &order);
    EXPECT_EQ(actor.StatusOrder(), nullptr);
}

TEST(Order2ActorInBackground, TakesOverAnotherActorOfTheSameCharacter) {
    Camp camp;
    CharacterData& ch = camp.Character("id-character-a");
    TestOrder order(&camp, {}, {});
    Order2ActorInBackground src(&ch), dst(&ch);
    src.SetPosition({1.f, 2.f, 3.f});
    src.SetStatus(Order2ActorStatus::StorageIsFull, &order);
    src.StartStage(&order, nullptr);
    dst.ApplyStateFrom(src);
    EXPECT_EQ(dst.Position(), engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(dst.StatusActor(), Order2ActorStatus::StorageIsFull);
    EXPECT_EQ(dst.StatusOrder(), &order);
    EXPECT_TRUE(dst.StageStarted());

    // Without a position the actor stays where it is, whatever rotation is given; with one it
    // moves there.
    dst.RestoreForOrder(&order, std::nullopt, engine::Vector3(0.f, 90.f, 0.f));
    EXPECT_EQ(dst.Position(), engine::Vector3(1.f, 2.f, 3.f));
    dst.RestoreForOrder(&order, engine::Vector3(4.f, 0.f, 4.f), std::nullopt);
    EXPECT_EQ(dst.Position(), engine::Vector3(4.f, 0.f, 4.f));
}

TEST(Order2ActorInBackground, StartsWhereItsCharacterLastStoodSoTheFirstWalkIsTimedFromThere) {
    Camp camp;
    CharacterData& ch = camp.Character("id-character-a");
    // Set before the actor is made, because the actor takes its starting point from the character.
    ch.SetPosition({0.f, 0.f, 19.53f});
    Order2ActorInBackground actor(&ch);
    EXPECT_EQ(actor.Position(), engine::Vector3(0.f, 0.f, 19.53f));
    // 4.94 units to the target at 2.47 a second: 2 s, not the 10 s from the world's origin.
    TestOrder order(&camp, {0.f, 0.f, 24.47f}, {});
    order.SetActor(&actor);
    EXPECT_NEAR(order.CurStageLastActionTime(), 2.f, 1e-3f);
}

// An order saved while a background actor carries it must load bound to that character again.
TEST(Order2ActorInBackground, WritesTheActorRecordItsOrderNeedsToComeBack) {
    Camp camp;
    CharacterData& ch = camp.Character("id-character-a");
    TestOrder order(&camp, {}, {});
    Order2ActorInBackground actor(&ch);
    actor.SetStatus(Order2ActorStatus::InAction, &order);
    actor.SetPosition({2.f, 0.f, -1.f});
    actor.StartStage(&order, nullptr);

    auto record = actor.SerializeActor();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Id, "id-character-a");
    EXPECT_EQ(record->Status, 1);
    EXPECT_EQ(record->MyOrderId, order.Id());
    EXPECT_TRUE(record->Started);

    Order2ActorInBackground back(&ch);
    // The record names the order and the character by id, so the live objects have to be handed in
    // for the pointers to be bound again.
    back.DeserializeActor(*record, &order, &ch);
    EXPECT_EQ(back.StatusActor(), Order2ActorStatus::InAction);
    EXPECT_EQ(back.MyOrder(), &order);
    EXPECT_TRUE(back.StageStarted());
    EXPECT_EQ(back.Position(), engine::Vector3(2.f, 0.f, -1.f));
}
