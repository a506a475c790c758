#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.h"
#include "OrderFixture.h"
#include "TestWorld.h"
#include "data/orders/IOrderTargets.h"
#include "engine/scene/Transform.h"
#include "orders/Order2CustomAnimation.h"
#include "orders/Order2Scheduler.h"

using namespace game;
using ordertest::Camp;
using testsupport::LogCapture;

namespace {

struct CampObject : ICustomObjectView {
    std::string id;
    engine::Transform* node = nullptr;
    engine::Transform* contact = nullptr;
    std::string title = "text-id-order-process-repair-well";
    const std::string& Id() const override { return id; }
    engine::Transform* ObjectTransform() const override { return node; }
    engine::Transform* ContactTr() const override { return contact; }
    std::string ActualOrderProcessTitleTextId() const override { return title; }
    void SetActionEffects(bool) override {}
};

// A well at (0, 0, 10) with its contact point at (0, 0, 8); its broken state needs a hammer and
// 2 wood, hands out 1 stone and moves the well to state 2. The van stands at (20, 0, 0).
struct Works {
    // Built from top to bottom: the profiles and the character come out of camp, and the actor
    // points at ch and at the camp's inventory, so camp has to stand above them.
    testsupport::TestWorld world;
    Camp camp;
    ItemProfile& wood = camp.Resource("id-item-wood");
    ItemProfile& stone = camp.Resource("id-item-stone");
    EquipmentItemProfile& hammer = camp.Tool("id-item-hammer", EquipmentType::Hammer);
    CharacterData& ch = camp.Character("id-character-a");
    Order2ActorInBackground actor{&ch, &camp.inventory};
    CampObject well;
    CampObject van;
    CustomObjectStateInfo broken;

    Works() {
        Place(well, "id-custom-object-well", {0.f, 0.f, 10.f}, {0.f, 0.f, 8.f});
        Place(van, "id-custom-object-van", {20.f, 0.f, 0.f}, {18.f, 0.f, 0.f});
        broken.AniName = "Repair";
        broken.AniTime = 12.f;
        broken.ReqEquipment = EquipmentType::Hammer;
        broken.ToolDamage = 3;
        // Required items leave the stock when the order is made, taken items enter it when the
        // work is done: wood goes from 5 to 3, stone from 0 to 1.
        broken.ReqItems = {camp.Stack(wood, 2)};
        broken.TakeItems = {camp.Stack(stone, 1)};
        broken.NextState = 2;
        camp.inventory.DefaultStorage()->AddToStack(camp.Stack(wood, 5), true);
    }
    // Fills in an object whose node is the order's target and whose contact point is where the
    // character works. The id is moved into obj first, so everything after must read obj.id and
    // not the emptied parameter.
    void Place(CampObject& obj, std::string id, engine::Vector3 pos, engine::Vector3 contactPos) {
        obj.id = std::move(id);
        auto& o = world.Create(obj.id);
        o.transform().SetPosition(pos);
        auto& c = world.Create("Contact", &o);
        c.transform().SetPosition(contactPos);
        obj.node = &o.transform();
        obj.contact = &c.transform();
    }
    std::unique_ptr<Order2CustomAnimation> NewWellOrder() {
        auto order = std::make_unique<Order2CustomAnimation>(&camp);
        order->Setup(&well, broken);
        order->OnStartActions();
        return order;
    }
    // Takes 4 of the 5 wood, leaving 1. No tool is passed in, because the van order brings its own
    // hammer rule.
    std::unique_ptr<Order2VanUpgrade> NewVanOrder() {
        auto order = std::make_unique<Order2VanUpgrade>(&camp);
        order->Setup(&van, {camp.Stack(wood, 4)}, 25.f, "icon-van-upgrade");
        order->OnStartActions();
        return order;
    }
    bool Called(const std::string& call) const { return std::find(camp.calls.begin(), camp.calls.end(), call) != camp.calls.end(); }
    // A starts-with test: rfind from position 0 can match only at the very beginning. It lets a
    // test prove that no call of a kind was made, whatever its arguments.
    bool CalledStarting(const std::string& prefix) const {
        return std::any_of(camp.calls.begin(), camp.calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // Returns as soon as the order leaves InAction, which may mean done or waiting for a tool, so
    // callers check the state afterwards. The 200 steps are only a stop for an order that never
    // leaves it.
    static void RunOut(Order2Base& order) {
        for (int i = 0; i < 200 && order.State() == Order2State::InAction; ++i) order.Update(1.f);
    }
    // Saves the order at work and reads it back as the scheduler would, by its class name.
    static std::unique_ptr<Order2Base> Reload(const ServerPlayerOrder2& record, Camp& camp, IOrder2Actor& actor) {
        IOrder2Actor* actors[] = {&actor};
        std::unique_ptr<Order2Base> back = Order2Scheduler::CreateOrderFromClass(record.Class);
        // A record that cannot be read gives null, the same as a class the scheduler does not
        // make, so callers need a single check. The order goes on using the actor, which therefore
        // has to outlive it.
        if (back && !back->Deserialize(record, &camp, actors)) back.reset();
        return back;
    }
};

} // namespace

TEST(Order2CustomAnimation, TheObjectsStateSetsTheWorkAndTheObjectMovesOnWhenDone) {
    Works s;
    auto order = s.NewWellOrder();
    EXPECT_EQ(order->SecondId(), "id-custom-object-well");
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Hammer);
    EXPECT_FLOAT_EQ(order->ToolDamage(), 3.f);
    EXPECT_EQ(order->OrderTypeProcessTitleTextId(), "text-id-order-process-repair-well");
    EXPECT_EQ(order->ContactTr(), s.well.contact);
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 3);

    order->SetActor(&s.actor);
    // Without a hammer the run ends early, with the order back to waiting for an actor.
    Works::RunOut(*order);
    EXPECT_EQ(order->State(), Order2State::WaitingActor);
    EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::NoTool);

    s.camp.Wear(s.ch, s.hammer);
    // The order had fallen back to waiting, so the character is assigned again now that the hammer
    // is worn.
    order->SetActor(&s.actor);
    // The object's animation time, not the character's speed, decides how long the work takes.
    EXPECT_FLOAT_EQ(order->Stages()[1]->TotalActionTime(), 12.f);
    // Stages are held by their base type; the cast reaches the animation's details and also proves
    // which kind of stage this is.
    auto* stage = dynamic_cast<Order2StageCustomAnimation*>(order->Stages()[1].get());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->AniName(), "Repair");
    Works::RunOut(*order);
    EXPECT_EQ(order->State(), Order2State::Completed);
    // The 2 is the NextState set in Works: finishing the repair moves the well on.
    EXPECT_TRUE(s.Called("state id-custom-object-well 2"));
    EXPECT_TRUE(s.Called("parameters 0"));
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-stone"), 1);
}

TEST(Order2CustomAnimation, TheVanAlwaysNeedsAHammerWornByFiveAndCarriesNoParameters) {
    Works s;
    auto order = s.NewVanOrder();
    EXPECT_EQ(order->OrderType(), Order2Type::VanUpgrade);
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Hammer);
    EXPECT_FLOAT_EQ(order->ToolDamage(), 5.f);
    // Having no parameters here goes with the check further down that no call starting with
    // "parameters" is made.
    EXPECT_EQ(order->GetActionParameters(), nullptr);
    EXPECT_EQ(order->IconPath(), "icon-van-upgrade");
    EXPECT_EQ(order->OrderTypeProcessTitleTextId(), "text-id-van-upgrade");
    auto* stage = dynamic_cast<Order2StageCustomAnimation*>(order->Stages()[1].get());
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->AniName(), "Building");
    EXPECT_TRUE(stage->AniFlagDisableTrigger());
    EXPECT_EQ(stage->CustomObjectId(), "id-custom-object-van");
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 1);

    s.camp.Wear(s.ch, s.hammer);
    order->SetActor(&s.actor);
    EXPECT_FLOAT_EQ(order->Stages()[1]->TotalActionTime(), 25.f);
    Works::RunOut(*order);
    EXPECT_EQ(order->State(), Order2State::Completed);
    // The wear is asked of the actor and cut to a whole number, as the call's text holds one, so
    // the test does not fix how this character wears a tool.
    const std::string wear = std::to_string(static_cast<int>(s.actor.GetToolDamage(5.f)));
    EXPECT_TRUE(s.Called("tool id-character-a 3 " + wear));
    EXPECT_TRUE(s.Called("van upgraded"));
    EXPECT_FALSE(s.CalledStarting("parameters"));

    // One wood was left, so 3 more make exactly the 4 a second van order takes: stock falls to 0,
    // and cancelling brings it back to 4.
    s.camp.inventory.DefaultStorage()->AddToStack(s.camp.Stack(s.wood, 3), true);
    auto cancelled = s.NewVanOrder();
    ASSERT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 0);
    cancelled->CancelNow();
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 4);
}

TEST(Order2CustomAnimation, BothKindsComeBackFromTheirRecordsAndFindTheirObjectAgain) {
    struct Case {
        const char* name;
        bool van;
        const char* completion;
    };
    // A fresh Works for each kind keeps the calls of one from satisfying the checks of the other.
    for (const Case& c : {Case{"well", false, "state id-custom-object-well 2"}, Case{"van", true, "van upgraded"}}) {
        SCOPED_TRACE(c.name);
        Works s;
        s.camp.Wear(s.ch, s.hammer);
        std::unique_ptr<Order2Base> order;
        if (c.van) order = s.NewVanOrder();
        else order = s.NewWellOrder();
        order->SetActor(&s.actor);
        // Stepped until the work stage is reached instead of for a fixed time, since the two
        // objects stand at different distances. The extra second after it puts the save inside the
        // work.
        for (int i = 0; i < 100 && order->StageIndex() < 1; ++i) order->Update(1.f);
        order->Update(1.f);
        ASSERT_EQ(order->StageIndex(), 1);
        ServerPlayerOrder2 record = order->Serialize();
        // Flags are saved as the words True and False, capital letter included.
        EXPECT_EQ(FindParam(record.Stages[1].Parameters, "ani_flag_disable_trigger"), c.van ? "True" : "False");
        if (c.van) {
            EXPECT_TRUE(record.Parameters.empty());
        } else {
            EXPECT_EQ(FindParam(record.Parameters, "next_state"), "2");
        }

        Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
        std::unique_ptr<Order2Base> back = Works::Reload(record, s.camp, fresh);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ClassName(), record.Class);
        EXPECT_EQ(back->SecondId(), c.van ? "id-custom-object-van" : "id-custom-object-well");
        if (!c.van) {
            // The title comes from the object itself and is not in the record, so until the well
            // is found again there is none to show.
            EXPECT_EQ(back->OrderTypeProcessTitleTextId(), "Unknown");
        }

        const CampObject& target = c.van ? s.van : s.well;
        // The two classes name their restoring call differently and back is held by the base type,
        // so the casts pick the right one.
        auto restore = [&](const CampObject* obj) {
            if (auto* van = dynamic_cast<Order2VanUpgrade*>(back.get())) van->RestoreVan(obj);
            else if (auto* anim = dynamic_cast<Order2CustomAnimation*>(back.get())) anim->RestoreCustomObject(obj);
        };
        {
            const std::string error = "Cannot find custom object. Id: " + target.id;
            LogCapture::ExpectError(error);
            // Failing to find the object logs an error and leaves the target null, but does not
            // spoil the order: the next call supplies the object and the work runs to its end.
            restore(nullptr);
            EXPECT_TRUE(LogCapture::Contains(error));
        }
        EXPECT_EQ(back->TargetView(), nullptr);
        restore(&target);
        EXPECT_EQ(back->TargetView(), target.node);
        EXPECT_EQ(fresh.Position(), target.contact->position());
        Works::RunOut(*back);
        EXPECT_EQ(back->State(), Order2State::Completed);
        EXPECT_TRUE(s.Called(c.completion));
    }
}

TEST(Order2CustomAnimation, ARecordWithoutANextStateLeavesTheObjectWhereItIs) {
    Works s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewWellOrder();
    order->SetActor(&s.actor);
    ServerPlayerOrder2 record = order->Serialize();
    // A word where a number belongs: loading succeeds with a logged error, and the order later
    // completes without moving the well to another state.
    record.Parameters = {{"next_state", "two"}};

    Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
    std::unique_ptr<Order2Base> back;
    {
        LogCapture::ExpectError("names no next state");
        back = Works::Reload(record, s.camp, fresh);
        EXPECT_TRUE(LogCapture::Contains("names no next state: 'two'"));
    }
    ASSERT_NE(back, nullptr);
    Works::RunOut(*back);
    EXPECT_EQ(back->State(), Order2State::Completed);
    // The space after "state" keeps the prefix to that one kind of call.
    EXPECT_FALSE(s.CalledStarting("state "));
}

// The well's repair has no walk back to the storage: when it is done and the storage is full, the
// stone it hands out is kept in the stock all the same.
TEST(Order2CustomAnimation, WorkWithoutAWalkBackKeepsWhatItHandsOutWhenTheStorageIsFull) {
    Works s;
    s.camp.Wear(s.ch, s.hammer);
    // Set before the order is made, because Setup is given the state at that moment.
    s.broken.ContactIcon = engine::SpriteRef("Icons/Objects/well");
    auto order = s.NewWellOrder();
    EXPECT_EQ(order->Icon().path, "Icons/Objects/well");
    // The storage is filled after the order took its 2 wood, so no slot can open up later. A
    // refused stack ends the test instead of looping forever.
    Storage& storage = *s.camp.inventory.DefaultStorage();
    while (storage.FreeSlots() > 0) ASSERT_TRUE(storage.AddToStack(s.camp.Stack(s.wood, 20), true));
    order->SetActor(&s.actor);
    for (int i = 0; i < 60 && order->State() == Order2State::InAction; ++i) order->Update(1.f);
    EXPECT_EQ(order->State(), Order2State::Completed);
    // The stone counts as stock although no slot was free for it.
    EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-stone"), 1);
}
