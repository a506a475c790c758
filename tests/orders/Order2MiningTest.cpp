#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "LogCapture.h"
#include "OrderFixture.h"
#include "TestWorld.h"
#include "core/statemachine/IStateMachine.h"
#include "data/orders/IOrderTargets.h"
#include "data/saves/SaveJson.h"
#include "orders/Order2Mining.h"
#include "orders/Order2Scheduler.h"

using namespace game;
using ordertest::Camp;
using ordertest::CampTargets;
using testsupport::LogCapture;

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

// A camp resource: `tool` (empty for none) takes `amount` of `item`.
struct Standing : Tree {
    Standing(testsupport::TestWorld& world, std::string resId, engine::Vector3 at, const char* tool, const char* item, int amount) {
        id = std::move(resId);
        tr = &world.Create(id).transform();
        tr->SetPosition(at);
        rules.push_back({tool, {Yield(item, amount)}, 4});
    }
};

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
        camp.finder = &targets;
        axe.SetIconSprite(engine::SpriteRef("Icons/Items/tool-axe1"));
    }
    CampTargets targets;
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

// After a pause the camp may have changed under a mining order: its tree is still there, or felled
// (by another order, or taken away) and a like one stands elsewhere, or nothing like it is left.
TEST(Order2Mining, AfterAPauseAnOrderKeepsItsResourceOrMovesToALikeOneOrGivesUp) {
    struct Case {
        const char* name;
        std::vector<const char*> standing;   // the camp's resources after the pause, in scene order
        const char* expected;                // nullptr: the order is cancelled
    };
    const Case cases[] = {
        {"its own tree stands", {"rock-axe", "tree-2", "res-tree-1"}, "res-tree-1"},
        {"a tree of the same wood", {"rock-axe", "tree-2", "rock-pick"}, "tree-2"},
        {"the same tool, another yield", {"rock-pick", "rock-axe"}, "rock-axe"},
        {"nothing worked with an axe", {"rock-pick"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mining s(false);
        s.camp.Wear(s.ch, s.axe);
        Standing tree2(s.world, "tree-2", {6.f, 0.f, 6.f}, "id-item-axe", "id-item-wood", 5);
        Standing rockAxe(s.world, "rock-axe", {-6.f, 0.f, 6.f}, "id-item-axe", "id-item-branch", 2);
        Standing rockPick(s.world, "rock-pick", {9.f, 0.f, 0.f}, "id-item-pick", "id-item-branch", 2);
        std::map<std::string, IResourceView*> byName = {
            {"res-tree-1", &s.tree}, {"tree-2", &tree2}, {"rock-axe", &rockAxe}, {"rock-pick", &rockPick}};
        auto order = s.NewOrder();
        order->SetActor(&s.actor);   // walking to the tree
        for (const char* name : c.standing) s.targets.resources.push_back(byName.at(name));

        int cancelled = 0;
        auto sub = order->OnCancelled().Subscribe([&](IOrder2*) { ++cancelled; });
        order->SetPauseNow();
        order->ResetOrCompleteAfterPause(60.f);
        if (!c.expected) {
            EXPECT_EQ(cancelled, 1);
            EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::Free);
            continue;
        }
        IResourceView* target = byName.at(c.expected);
        EXPECT_EQ(cancelled, 0);
        EXPECT_EQ(order->ResourceId(), c.expected);
        EXPECT_EQ(order->TargetView(), target->ResourceTransform());
        auto* walk = static_cast<const Order2StageMoveToTarget*>(order->Stages()[0].get());
        EXPECT_EQ(walk->TargetPos(), target->ResourceTransform()->position());
        EXPECT_FALSE(static_cast<Tree*>(target)->cleanable);   // claimed: no building clears it away
        // What it mines and brings home is the new resource's.
        RunToEnd(*order);
        EXPECT_EQ(s.camp.removedResources, std::vector<std::string>{c.expected});
        const bool wood = std::string(c.expected) != "rock-axe";
        EXPECT_EQ(s.Amount("id-item-wood"), wood ? 5 : 0);
        EXPECT_EQ(s.Amount("id-item-branch"), wood ? 0 : 2);
    }
}

TEST(Order2Mining, TwoOrdersReBindingInOneRefreshNeverClaimTheSameResource) {
    Mining s(false);
    s.camp.Wear(s.ch, s.axe);
    struct Host : IOrderSchedulerHost {
        Camp& camp;
        explicit Host(Camp& c) : camp(c) {}
        int OrderSlotsCount() const override { return 4; }
        std::vector<CharacterData*> OrderCharacters() const override { return camp.OrderCharacters(); }
        void CountCompletedOrder() override {}
        void ShowOrderPanelIsFull() override {}
        void SendOrderEvent(std::string_view, const IOrder2&) override {}
        void SendOrderCompleteNotification(int) override {}
        void RunAfterFrames(int, std::function<void()>) override {}
    } host{s.camp};
    Order2Scheduler scheduler(s.camp, host);
    Standing other(s.world, "res-tree-2", {4.f, 0.f, 4.f}, "id-item-axe", "id-item-wood", 5);
    Standing spare(s.world, "res-tree-3", {8.f, 0.f, 8.f}, "id-item-axe", "id-item-wood", 5);
    IOrder2* first = scheduler.AddNewOrder(s.NewOrder());
    auto second = std::make_unique<Order2Mining>(&s.camp);
    second->Setup(&other, {0.f, 0.f, -1.5f});
    IOrder2* secondOrder = scheduler.AddNewOrder(std::move(second));

    // Both trees were felled meanwhile; one like tree stands, claimed by a refresh before.
    s.targets.resources = {&spare};
    s.targets.claimed = {&spare};
    scheduler.ResetOrdersAfterPause(30.f);
    // The pause let the old claim go; the first order takes the spare tree, the second gives up.
    ASSERT_EQ(scheduler.Orders().size(), 1u);
    EXPECT_EQ(scheduler.Orders()[0], first);
    EXPECT_EQ(first->TargetView(), spare.tr);
    EXPECT_EQ(s.targets.claimed, std::vector<const IResourceView*>{&spare});
    (void)secondOrder;
}

TEST(Order2Mining, AnOrderThatHasMinedGoesHomeAfterAPauseWithoutTakingAnotherResource) {
    Mining s(false);
    s.camp.Wear(s.ch, s.axe);
    Standing like(s.world, "res-tree-2", {4.f, 0.f, 4.f}, "id-item-axe", "id-item-wood", 5);
    auto order = s.NewOrder();
    order->SetActor(&s.actor);
    for (int i = 0; i < 10 && order->StageIndex() < 2; ++i) order->Update(1.f);
    ASSERT_EQ(order->StageIndex(), 2);   // carrying the wood home
    s.targets.resources = {&like};
    order->SetPauseNow();
    order->ResetOrCompleteAfterPause(5.f);
    EXPECT_EQ(order->TargetView(), nullptr);
    EXPECT_TRUE(s.targets.claimed.empty());
    RunToEnd(*order);
    EXPECT_EQ(s.Amount("id-item-wood"), 5);
    EXPECT_EQ(like.removed, 0);
}

// A running order read from the save finds its tree again by id; a tree felled meanwhile is
// replaced by one worked with the same tool; an order that had mined takes its tree out of the
// camp (the character holds the wood).
TEST(Order2Mining, ARestoredOrderFindsItsResourceByIdElseOneForTheSameTool) {
    struct Case {
        const char* name;
        int updates;                          // seconds worked before the save
        std::vector<const char*> standing;
        const char* expectedTarget;           // nullptr: none
        bool treeRemoved;
        const char* error;
    };
    const Case cases[] = {
        {"by its id", 1, {"pick", "like", "own"}, "own", false, nullptr},
        {"another tree for the axe", 1, {"pick", "like"}, "like", false, nullptr},
        {"nothing for the axe", 1, {"pick"}, nullptr, false, "Cannot find mined resource. Id: res-tree-1"},
        {"mined before the save", 7, {"like", "own"}, nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mining s(false);
        s.camp.Wear(s.ch, s.axe);
        Standing like(s.world, "res-tree-2", {4.f, 0.f, 4.f}, "id-item-axe", "id-item-branch", 1);
        Standing pick(s.world, "res-rock-1", {-4.f, 0.f, 4.f}, "id-item-pick", "id-item-branch", 1);
        std::map<std::string, IResourceView*> byName = {{"own", &s.tree}, {"like", &like}, {"pick", &pick}};
        auto order = s.NewOrder();
        order->SetActor(&s.actor);
        for (int i = 0; i < c.updates; ++i) order->Update(1.f);
        const ServerPlayerOrder2 record = order->Serialize();
        s.tree.removed = 0;   // the camp of the next run: the tree stands until told otherwise

        Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
        IOrder2Actor* actors[] = {&fresh};
        Order2Mining back;
        ASSERT_TRUE(back.Deserialize(record, &s.camp, actors));
        for (const char* name : c.standing) s.targets.resources.push_back(byName.at(name));
        if (c.error) LogCapture::ExpectError(c.error);
        back.RestoreActorState();
        if (c.error) {
            EXPECT_TRUE(LogCapture::Contains(c.error));
        }
        IResourceView* expected = c.expectedTarget ? byName.at(c.expectedTarget) : nullptr;
        EXPECT_EQ(back.TargetView(), expected ? expected->ResourceTransform() : nullptr);
        if (expected) {
            EXPECT_EQ(back.ResourceId(), expected->ResourceId());
        }
        EXPECT_EQ(s.tree.removed, c.treeRemoved ? 1 : 0);
    }
}

TEST(Order2Mining, TheOrderShowsTheResourcesPictureAndTheToolsAlsoAfterARestart) {
    Mining s(false);
    s.camp.Wear(s.ch, s.axe);
    auto order = s.NewOrder();
    EXPECT_EQ(order->Icon().path, "Icons/Items/wood1");
    EXPECT_EQ(order->RequiredEquipmentIcon().path, "Icons/Items/tool-axe1");

    ServerPlayerOrder2 record = order->Serialize();
    EXPECT_EQ(record.IconPath, "Icons/Items/wood1");
    Order2Mining back;
    ASSERT_TRUE(back.Deserialize(record, &s.camp, {}));
    EXPECT_EQ(back.Icon().path, "Icons/Items/wood1");
    EXPECT_EQ(back.RequiredEquipmentIcon().path, "Icons/Items/tool-axe1");

    // A save edited to point the picture out of the game's resources shows none.
    for (const char* path : {"../../home/player/.ssh/id_rsa", "/etc/passwd", "Icons/../../x", "C:\\x.png"}) {
        SCOPED_TRACE(path);
        record.IconPath = path;
        Order2Mining edited;
        LogCapture::ExpectError("which is no picture of the game");
        ASSERT_TRUE(edited.Deserialize(record, &s.camp, {}));
        EXPECT_TRUE(edited.Icon().empty());
    }
}

// A camp character walking to a tree when the game is paused: after the pause it forgets the
// walk it was on, so the walk it is sent on again (to a like tree, the first one felled) starts
// afresh toward the new target.
TEST(Order2Mining, AfterAPauseTheCampCharacterStartsItsWalkAfresh) {
    struct CampCharacter : Order2ActorInBackground, IStateMachine {
        using Order2ActorInBackground::Order2ActorInBackground;
        int State() const override { return state; }
        void SetState(int s, StateArgs) override { state = s; }
        void ResetStateNow() override { state = -1; }
        IStateMachineState* GetState(int) const override { return nullptr; }
        engine::Event<int, int>& OnChangeStateEvent() override { return changed; }
        int state = 2;   // walking
        engine::Event<int, int> changed;
    };
    Mining s(false);
    s.camp.Wear(s.ch, s.axe);
    Standing like(s.world, "res-tree-2", {6.f, 0.f, 6.f}, "id-item-axe", "id-item-wood", 5);
    CampCharacter character(&s.ch, &s.camp.inventory);
    auto order = s.NewOrder();
    order->SetActor(&character);
    s.targets.resources = {&like};
    order->SetPauseNow();
    order->ResetOrCompleteAfterPause(30.f);
    ASSERT_EQ(order->TargetView(), like.tr);
    EXPECT_EQ(character.State(), -1);
}
