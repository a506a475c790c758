#include <gtest/gtest.h>

#include <algorithm>

#include "OrderFixture.h"
#include "TestWorld.h"
#include "data/saves/SaveJson.h"
#include "orders/IOrderTargets.h"
#include "orders/Order2Mining.h"

using namespace game;
using ordertest::Camp;

namespace {

struct Tree : IResourceView {
    std::string id = "res-tree-1";
    engine::Transform* tr = nullptr;
    std::vector<ServerMiningInfo> rules;
    ActionParameters own;
    int removed = 0;
    const std::string& ResourceId() const override { return id; }
    engine::Transform* ResourceTransform() const override { return tr; }
    std::vector<ServerMiningInfo> MiningInfoRecords() const override { return rules; }
    float CollectTime() const override { return 2.f; }
    ActionParameters* ResourceActionParameters() override { return &own; }
    engine::SpriteRef icon{"Icons/Items/wood1"};
    const engine::SpriteRef& OrderIconSprite() const override { return icon; }
    bool cleanable = true;
    void SetCleanable(bool flag) override { cleanable = flag; }
    void RemoveResource() override { ++removed; }
};

ServerPlayerItem Yield(const char* id, int amount) {
    ServerPlayerItem r;
    r.Class = std::string(RecordClassNames::Item);
    r.Id = id;
    r.UniqId = "u";
    r.Amount = amount;
    return r;
}

// A tree with [axe: 5 wood, toolless: 1 branch], the axe gathering in 3 s.
struct Mining {
    testsupport::TestWorld world;
    Camp camp;
    ItemProfile& wood = camp.Resource("id-item-wood");
    ItemProfile& branch = camp.Resource("id-item-branch");
    EquipmentItemProfile& axe = camp.Tool("id-item-axe", EquipmentType::Axe, {EquipmentEffect(EffectType::GatheringTime, 3.f)});
    CharacterData& ch = camp.Character("id-character-a");
    Order2ActorInBackground actor{&ch, &camp.inventory};
    Tree tree;

    explicit Mining(bool withToollessRule = true) {
        tree.tr = &world.Create("Tree").transform();
        tree.tr->SetPosition({0.f, 0.f, 2.f});   // under a second away
        tree.rules.push_back({"id-item-axe", {Yield("id-item-wood", 5)}, 4});
        if (withToollessRule) tree.rules.push_back({"", {Yield("id-item-branch", 1)}, 0});
    }
    std::unique_ptr<Order2Mining> NewOrder() {
        auto order = std::make_unique<Order2Mining>(&camp);
        order->Setup(&tree, {0.f, 0.f, -1.5f});
        return order;
    }
    int Amount(const char* id) { return camp.inventory.GetItemAmount(id); }
};

void RunToEnd(Order2Mining& order) {
    for (int i = 0; i < 100 && order.State() == Order2State::InAction; ++i) order.Update(1.f);
}

} // namespace

TEST(Order2Mining, ThePlanTriesTheLastRuleFirstButTheWorkUsesTheFirstRuleTheCharacterCan) {
    Mining s;
    s.camp.Wear(s.ch, s.axe);
    auto order = s.NewOrder();
    // Planned: the toolless rule.
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Nothing);
    ASSERT_EQ(order->TakedItems().size(), 1u);
    EXPECT_EQ(order->TakedItems()[0]->ItemProfile(), &s.branch);

    order->SetActor(&s.actor);
    order->Update(1.f);   // the walk ends; the work starts with the axe
    EXPECT_FLOAT_EQ(order->CurStageLastActionTime(), 3.f + 2.f);
    RunToEnd(*order);
    EXPECT_EQ(s.Amount("id-item-wood"), 5);
    EXPECT_EQ(s.Amount("id-item-branch"), 0);
    EXPECT_EQ(s.camp.removedResources, std::vector<std::string>{"res-tree-1"});
    // A stand-in has no hands to fell the tree: the order takes it out of the camp when the
    // work is done, once.
    EXPECT_EQ(s.tree.removed, 1);
}

TEST(Order2Mining, AnAxeNobodyOwnsIsStillPlannedAndTheWorkWaitsForIt) {
    Mining s(false);
    auto order = s.NewOrder();
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Axe);
    EXPECT_FLOAT_EQ(order->ToolDamage(), 4.f);
    ASSERT_EQ(order->TakedItems().size(), 1u);
    EXPECT_EQ(order->TakedItems()[0]->Amount(), 5);

    order->SetActor(&s.actor);
    order->Update(1.f);
    EXPECT_EQ(order->State(), Order2State::WaitingActor);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::NoTool);
}

TEST(Order2Mining, FinishedAtOnceItTakesTheResourceAwayAndWearsTheBoots) {
    Mining s;
    s.camp.Wear(s.ch, s.axe);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    order->CompleteNow();
    EXPECT_EQ(s.tree.removed, 1);
    EXPECT_NE(std::find(s.camp.calls.begin(), s.camp.calls.end(), "tool id-character-a 10 0"), s.camp.calls.end());
}

TEST(Order2Mining, ComesBackFromItsRecordMidWork) {
    Mining s;
    s.camp.Wear(s.ch, s.axe);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    order->Update(1.f);
    order->Update(2.f);
    ServerPlayerOrder2 record = order->Serialize();
    EXPECT_EQ(FindParam(record.Parameters, "resource_id"), "res-tree-1");
    EXPECT_EQ(ReadMiningInfos(FindParam(record.Parameters, "mining_infos")).size(), 2u);

    Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
    IOrder2Actor* actors[] = {&fresh};
    Order2Mining back;
    ASSERT_TRUE(back.Deserialize(record, &s.camp, actors));
    EXPECT_EQ(back.Serialize(), record);
    EXPECT_FLOAT_EQ(back.CurStageLastActionTime(), 3.f);
    RunToEnd(back);
    EXPECT_EQ(s.Amount("id-item-wood"), 5);
}
