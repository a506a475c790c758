// Camp characters carrying out work orders the player service creates: walking there, working for
// the stage's time with the tool in hand, carrying the result to the storage, idling in between.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CampWorkFixture.h"
#include "characters/CharacterAnimationController.h"
#include "characters/CharacterMovement.h"
#include "data/saves/PvPData.h"
#include "engine/core/Time.h"
#include "orders/Order2Mining.h"

using namespace game;
using namespace campwork;
using engine::Vector3;

namespace {

// What a character did, one entry per state it entered, with the game time it entered it.
struct StateLog {
    // A snapshot taken on the first frame the state was seen; `at` is game time in seconds, so two
    // entries can be subtracted to get a duration.
    struct Entry {
        CharacterState state;
        double at;
        Vector3 where;
    };
    std::vector<Entry> entries;

    // Meant to be called every frame from a StepUntil condition. Only a change of state adds an
    // entry, so neighbouring entries always differ: Idle, Idle, MoveToTarget gives two entries. A
    // state that begins and ends between two calls leaves no trace.
    void Watch(const CharacterView& c) {
        if (!entries.empty() && entries.back().state == c.CurrentState()) return;
        entries.push_back({c.CurrentState(), engine::Time::time(), c.transform().position()});
    }
    // Returns the earliest visit, or null when the state was never entered. The pointer goes into
    // `entries`, so a later Watch that adds an entry can leave it dangling; take it once the
    // logging is over.
    const Entry* First(CharacterState s) const {
        for (const Entry& e : entries)
            if (e.state == s) return &e;
        return nullptr;
    }
    // How long the first visit of `s` lasted (to the next entry); -1 when it never ended.
    double Duration(CharacterState s) const {
        // The last entry has no successor and so no known end, which is why the loop stops one
        // short of it. Writing the bound as i + 1 keeps an empty log out of the loop, where size()
        // - 1 would wrap round.
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            if (entries[i].state == s) return entries[i + 1].at - entries[i].at;
        return -1.0;
    }
    // Repeated visits are kept, so a character that idles, works and idles again shows Idle twice.
    std::vector<CharacterState> States() const {
        std::vector<CharacterState> list;
        for (const Entry& e : entries) list.push_back(e.state);
        return list;
    }
};

// Compares positions on the ground only, so a difference in height between a character and its
// target does not count. The vectors are taken by value, and the caller's stay as they were.
float Flat(Vector3 a, Vector3 b) {
    a.y = b.y = 0.f;
    return Vector3::Distance(a, b);
}

// Adds up all entries with this id, since one item may be spread over several stacks; an item that
// is not in the record gives 0.
int SavedAmount(const ServerPlayer& record, const char* itemId) {
    int amount = 0;
    for (const ServerPlayerItem& item : record.Inventory.Items)
        if (item.Id == itemId) amount += item.Amount;
    return amount;
}

// The name has to be that of an object directly under Model, because what Find returns is used
// without a check.
bool PropShown(CharacterView& c, const char* name) { return c.gameObject().Find(std::string("Model/") + name)->activeSelf(); }

// The time resolution of the log: a state change is noticed at the end of a frame, so the checks
// on durations allow a few of these.
constexpr double kFrame = testsupport::TestWorld::kDt;

} // namespace

TEST(CharacterWork, AMiningOrderWalksToTheTreeChopsForTheStageTimeAndCarriesTheWoodToTheStorage) {
    CampWorld w;
    w.WearAxe(kGustav);
    w.BuildCamp();
    TestTree& tree = w.Tree({-5.f, 0.f, 4.f});
    // The order removes the tree from the world, after which `tree` must not be touched. This Ref
    // can still be asked, and tests false once the object is gone.
    engine::Ref<engine::GameObject> treeObject(&tree.gameObject());
    CharacterView& gustav = w.Character(kGustav);
    EXPECT_EQ(gustav.CurrentState(), CharacterState::Idle);

    IOrder2* order = w.Mine(tree);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->MyActor(), &gustav) << "the free character in the scene takes it";

    StateLog log;
    bool axeWhileChopping = false;
    // Both conditions are needed. The character is idle at the start too, with no wood in stock,
    // and the stock alone could end the run before the last Idle is logged. Watch runs before the
    // test, so that entry is in the log when the loop stops.
    const bool done = w.StepUntil(
        [&] {
            log.Watch(gustav);
            // Collected with |= because a single frame with the axe out during the work is enough;
            // whether it is put away again is checked after the run.
            if (gustav.CurrentState() == CharacterState::CollectResource) axeWhileChopping |= PropShown(gustav, "Axe");
            return w.Stock(kWood) == 3 && gustav.CurrentState() == CharacterState::Idle;
        },
        60.0);
    // Stops the test on a timeout, since the checks below read a log that would then be
    // incomplete.
    ASSERT_TRUE(done);

    EXPECT_EQ(log.States(), (std::vector<CharacterState>{CharacterState::Idle, CharacterState::MoveToTarget,
                                                         CharacterState::CollectResource, CharacterState::ReturnToStorage,
                                                         CharacterState::Idle}));
    // It works beside the tree, for the stage's time: 4 s of chopping and 2 of collecting.
    const auto* work = log.First(CharacterState::CollectResource);
    ASSERT_NE(work, nullptr);
    EXPECT_LT(Flat(work->where, {-5.f, 0.f, 4.f}), 1.6f);
    // Both the start and the end of the state are seen only at frame boundaries, hence the
    // allowance of three frames.
    EXPECT_NEAR(log.Duration(CharacterState::CollectResource), kAxeGathering + 2.0, 3 * kFrame);
    EXPECT_TRUE(axeWhileChopping);
    EXPECT_FALSE(PropShown(gustav, "Axe"));
    EXPECT_FALSE(treeObject) << "the tree is taken out of the world";
    // It put the wood down at the storage, and the profile that was saved holds it.
    const auto* idle = &log.entries.back();
    // The storage checks in these tests measure from the point (6, 0, 0), and 2.5 units leaves
    // room for the character to stand beside it.
    EXPECT_LT(Flat(idle->where, {6.f, 0.f, 0.f}), 2.5f);
    // Calling back() on an empty list is undefined, so this has to stop the test rather than just
    // report.
    ASSERT_FALSE(w.saves->saved.empty());
    EXPECT_EQ(SavedAmount(w.saves->saved.back(), kWood), 3);
    EXPECT_TRUE(w.logic->Orders().empty());
    EXPECT_EQ(gustav.StatusActor(), Order2ActorStatus::Free);
    EXPECT_FALSE(PropShown(gustav, "BackBasket"));
}

TEST(CharacterWork, ACraftingOrderWorksAtTheCraftPointForTheStageTimeAndStoresTheProduct) {
    // A workbench its template holds in place stays in place after the work.
    for (bool movable : {true, false}) {
        SCOPED_TRACE(movable ? "movable workbench" : "workbench held in place");
        CampWorld w;
        w.BuildCamp();
        // Two wood is exactly what the recipe takes: the stock goes from 2 to 0 when the order is
        // made, and any later wood would have to come from somewhere else.
        w.Give(kWood, 2);
        TestWorkbench& bench = w.Workbench({-4.f, 0.f, 5.f});
        bench.movable = movable;
        CharacterView& gustav = w.Character(kGustav);

        ASSERT_NE(w.Craft(bench), nullptr);
        EXPECT_EQ(w.Stock(kWood), 0) << "the ingredients leave the storage when the order starts";

        StateLog log;
        // The flag for the held bench starts true and is and-ed, so one working frame with a
        // movable bench spoils it. The other two start false and are or-ed, so they need to be
        // seen only once.
        bool heldWhileWorking = true, lookWhileWorking = false, propWhileWorking = false;
        const bool done = w.StepUntil(
            [&] {
                log.Watch(gustav);
                if (bench.working) {
                    // Holds in both passes: a movable bench has to be fixed for as long as it is
                    // worked on, and a fixed one has to stay fixed.
                    heldWhileWorking &= !bench.movable;
                    lookWhileWorking |= bench.workedBy == &gustav && gustav.CurrentState() == CharacterState::Crafting;
                    propWhileWorking |= PropShown(gustav, "CraftGeneral");
                }
                return w.Stock(kPlank) == 1 && gustav.CurrentState() == CharacterState::Idle;
            },
            60.0);
        ASSERT_TRUE(done);

        EXPECT_EQ(log.States(), (std::vector<CharacterState>{CharacterState::Idle, CharacterState::MoveToTarget,
                                                             CharacterState::Crafting, CharacterState::ReturnToStorage,
                                                             CharacterState::Idle}));
        const auto* work = log.First(CharacterState::Crafting);
        ASSERT_NE(work, nullptr);
        // The bench stands at z = 5 and the craft point at z = 3.5, so the character works 1.5
        // units in front of it, not at its centre.
        EXPECT_LT(Flat(work->where, {-4.f, 0.f, 3.5f}), 0.3f) << "at the craft point";
        // 5 s of the recipe made whole with the margin every work time gets: 6 s.
        EXPECT_NEAR(log.Duration(CharacterState::Crafting), 6.0, 3 * kFrame);
        EXPECT_TRUE(heldWhileWorking);
        EXPECT_TRUE(lookWhileWorking);
        EXPECT_TRUE(propWhileWorking);
        EXPECT_GT(bench.strokes, 0) << "each stroke restarts the bench's working look";
        EXPECT_FALSE(bench.working);
        // Compared with the value the pass started with, so a movable bench must be released again
        // and one held in place must not be.
        EXPECT_EQ(bench.movable, movable);
        EXPECT_FALSE(PropShown(gustav, "CraftGeneral"));
        EXPECT_EQ(SavedAmount(w.saves->saved.back(), kPlank), 1);
    }
}

TEST(CharacterWork, ACraftingOrderCancelledMidWorkLeavesTheWorkbenchAsItWasAndGivesTheIngredientsBack) {
    CampWorld w;
    w.BuildCamp();
    w.Give(kWood, 2);
    TestWorkbench& bench = w.Workbench({-4.f, 0.f, 5.f});
    bench.movable = false;   // its template holds it in place
    CharacterView& gustav = w.Character(kGustav);
    IOrder2* order = w.Craft(bench);
    ASSERT_NE(order, nullptr);
    // Waits for the bench itself, not for the order, so that the cancel falls into the work and
    // not into the walk there.
    ASSERT_TRUE(w.StepUntil([&] { return bench.working; }, 30.0));
    // One second into a work time of six: under way, and far from finished.
    w.world.StepSeconds(1.0);

    order->CancelNow();
    // The cancel is not expected to show in the same instant; three frames are given for the
    // character to get back to Idle and for the bench and the prop to be reset.
    w.world.Step(3);
    EXPECT_EQ(gustav.CurrentState(), CharacterState::Idle);
    EXPECT_FALSE(bench.working);
    EXPECT_FALSE(bench.movable);
    EXPECT_FALSE(PropShown(gustav, "CraftGeneral"));
    // Crafting had taken the stock down to 0, so finding 2 here means the whole of the ingredients
    // came back.
    EXPECT_EQ(w.Stock(kWood), 2);
    EXPECT_EQ(w.Stock(kPlank), 0);
    // Eight seconds is longer than the whole six seconds of work, so a work timer left running
    // would have run out and made its plank by now.
    w.world.StepSeconds(8.0);   // the cut-short work never finishes later
    EXPECT_EQ(w.Stock(kPlank), 0);
    EXPECT_EQ(gustav.CurrentState(), CharacterState::Idle);
}

TEST(CharacterWork, BetweenOrdersTheCharacterIdlesAndWithoutWorkItStaysWhereItStopped) {
    CampWorld w;
    w.WearAxe(kGustav);
    w.BuildCamp();
    TestTree& near = w.Tree({-4.f, 0.f, 2.f}, "TreeNear");
    // The two trees get different ids, each before its order is created.
    near.id = "tree-near";
    TestTree& far = w.Tree({-6.f, 0.f, 6.f}, "TreeFar");
    far.id = "tree-far";
    CharacterView& gustav = w.Character(kGustav);
    IOrder2* first = w.Mine(near);
    IOrder2* second = w.Mine(far);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both orders exist at once; the second keeps its slot while it waits for the only character
    // to come free.
    EXPECT_EQ(second->State(), Order2State::WaitingActor) << "one character, one order at a time";

    StateLog log;
    int idleFramesBetween = 0;
    bool propsWhileIdle = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            log.Watch(gustav);
            // Picks out the pause between the two orders: more than one log entry rules out the
            // idling before the first, and a stock of exactly 3 means that the first load is in
            // and the second is not.
            if (gustav.CurrentState() == CharacterState::Idle && log.entries.size() > 1 && w.Stock(kWood) == 3) {
                ++idleFramesBetween;
                propsWhileIdle |= PropShown(gustav, "Axe") || PropShown(gustav, "BackBasket");
            }
            // Each tree yields 3 wood, so 6 means both loads have been stored.
            return w.Stock(kWood) == 6 && gustav.CurrentState() == CharacterState::Idle;
        },
        90.0));
    const std::vector<CharacterState> work = {CharacterState::MoveToTarget, CharacterState::CollectResource,
                                              CharacterState::ReturnToStorage};
    // The sequence is Idle, the three work states, Idle, the three work states, Idle: nine
    // entries. A character going straight from one order to the next would leave out the middle
    // Idle and fail the comparison.
    std::vector<CharacterState> expected = {CharacterState::Idle};
    expected.insert(expected.end(), work.begin(), work.end());
    expected.push_back(CharacterState::Idle);
    expected.insert(expected.end(), work.begin(), work.end());
    expected.push_back(CharacterState::Idle);
    EXPECT_EQ(log.States(), expected);
    EXPECT_GE(idleFramesBetween, 2) << "it stands idle before it takes the next order";
    EXPECT_FALSE(propsWhileIdle);

    // Nothing left to do: it stands still, at the storage.
    const Vector3 stoppedAt = gustav.transform().position();
    // Without an order the position is compared over three seconds, so slow drifting would show up
    // as well as a real walk.
    w.world.StepSeconds(3.0);
    EXPECT_EQ(gustav.CurrentState(), CharacterState::Idle);
    EXPECT_LT(Vector3::Distance(gustav.transform().position(), stoppedAt), 1e-4f);
    EXPECT_TRUE(gustav.Movement()->IsStopped());
}

TEST(CharacterWork, AtAFullStorageTheCarrierWaitsWithItsBubbleAndFinishesOnceThereIsRoom) {
    CampWorld w;
    w.WearAxe(kGustav);
    w.BuildCamp();
    // The number of free slots is read once, before the first stone goes in. The assert below
    // confirms that each single stone took a slot of its own and that none were stacked together.
    for (int slot = w.ItemStorage().FreeSlots(); slot > 0; --slot) w.Give(kStone, 1);
    ASSERT_EQ(w.ItemStorage().FreeSlots(), 0);
    TestTree& tree = w.Tree({-5.f, 0.f, 4.f});
    CharacterView& gustav = w.Character(kGustav);
    IOrder2* order = w.Mine(tree);
    ASSERT_NE(order, nullptr);

    // Waits on the actor's status and not on its state, since it is the status that tells a
    // blocked delivery from an ordinary one.
    ASSERT_TRUE(w.StepUntil([&] { return gustav.StatusActor() == Order2ActorStatus::StorageIsFull; }, 60.0));
    EXPECT_LT(Flat(gustav.transform().position(), {6.f, 0.f, 0.f}), 2.5f);
    w.world.StepSeconds(1.0);
    EXPECT_EQ(order->State(), Order2State::InAction) << "nothing is lost: the order waits with its character";
    EXPECT_EQ(order->MyActor(), &gustav);
    // The wood stays with the order and is not yet counted in the stock, not even in part.
    EXPECT_EQ(w.Stock(kWood), 0);
    ASSERT_FALSE(w.factory->bubbles.empty());
    EXPECT_EQ(w.factory->bubbles.back().type, CharacterStatusType::FullStorage);
    EXPECT_EQ(gustav.StatusPopupType(), CharacterStatusType::FullStorage);
    w.world.StepSeconds(3.0);
    EXPECT_EQ(gustav.StatusActor(), Order2ActorStatus::StorageIsFull) << "no tick completes it while there is no room";
    // A tap on the bubble opens the storage, its first locked slot lit: where more room is bought.
    auto* bubble = dynamic_cast<TestBubble*>(gustav.StatusPopup());
    // The cast gives null both when no bubble is up and when it is of another type, so this one
    // check covers the two cases before the tap.
    ASSERT_NE(bubble, nullptr);
    // Invoking the event directly stands for the player's tap.
    bubble->clicked.Invoke();
    // Exactly one popup may open for one tap; the assert also makes the access to element 0 below
    // valid.
    ASSERT_EQ(w.factory->storagePopups.size(), 1u);
    EXPECT_EQ(w.factory->popupsFor, std::vector<std::string>{w.logic->GetStorageBuilding()->Id()});
    EXPECT_EQ(w.factory->storagePopups[0]->highlighted, 1);
    EXPECT_EQ(gustav.StatusActor(), Order2ActorStatus::StorageIsFull);

    // A slot made free: the stock's own change finishes the order, a frame later (so a store in
    // progress is never overtaken).
    for (const ItemPtr& item : w.logic->Inventory().Items()) {
        if (item->ItemProfile()->Id() == kStone) {
            // Each stone has its own slot, so taking one away frees that slot. The loop is left
            // straight after, because the removal may have changed the list it walks.
            w.ItemStorage().RemoveFromStack(item, 1, true, false);
            break;
        }
    }
    // A single frame is enough for the waiting wood to go into the stock and for the order to be
    // gone; the character's status, state and bubble are given two more.
    w.world.Step(1);
    EXPECT_EQ(w.Stock(kWood), 3);
    EXPECT_TRUE(w.logic->Orders().empty());
    w.world.Step(2);
    EXPECT_EQ(gustav.StatusActor(), Order2ActorStatus::Free);
    EXPECT_EQ(gustav.CurrentState(), CharacterState::Idle);
    EXPECT_EQ(gustav.StatusPopup(), nullptr);
}

TEST(CharacterWork, AnOrderSavedMidWalkComesBackWithItsCharacterWhoFinishesIt) {
    // Declared outside the block because they must outlive the first world, which is destroyed at
    // its end, before the second is built from the saved record.
    ServerPlayer saved;
    Vector3 savedAt;
    {
        CampWorld w;
        w.WearAxe(kGustav);
        w.BuildCamp();
        ASSERT_NE(w.Mine(w.Tree({-5.f, 0.f, 4.f})), nullptr);
        // Long enough to have set off and short enough not to have arrived; the assert on
        // MoveToTarget below guards this choice if distances or speeds change.
        w.world.StepSeconds(1.5);
        ASSERT_EQ(w.Character(kGustav).CurrentState(), CharacterState::MoveToTarget);
        saved = w.logic->Serialize();
        savedAt = w.Character(kGustav).transform().position();
    }
    ASSERT_EQ(saved.Orders.size(), 1u);
    ASSERT_TRUE(saved.Orders[0].Actor.has_value());
    // The record names the character by id, as the object itself does not survive the run.
    EXPECT_EQ(saved.Orders[0].Actor->Id, kGustav);

    // The next run: the profile is read, the camp re-binds the tree, the characters are made.
    CampWorld w(1, &saved);
    // The object from the first run is gone, so an equal tree is put in the same place for the
    // restored order to work on.
    TestTree& tree = w.Tree({-5.f, 0.f, 4.f});
    ASSERT_EQ(w.logic->Orders().size(), 1u);
    // The list holds orders by their common interface, and binding the resource again needs the
    // mining order itself.
    auto* order = dynamic_cast<Order2Mining*>(w.logic->Orders()[0]);
    ASSERT_NE(order, nullptr);
    // Done before BuildCamp, so that the order already has its tree when the scene's character
    // takes it over.
    order->RestoreResource(&tree);
    w.BuildCamp();
    CharacterView& gustav = w.Character(kGustav);
    EXPECT_EQ(order->MyActor(), &gustav) << "the scene character took over from its stand-in";
    EXPECT_LT(Flat(gustav.transform().position(), savedAt), 1.5f) << "it goes on from about where it was";

    StateLog log;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            log.Watch(gustav);
            return w.Stock(kWood) == 3 && gustav.CurrentState() == CharacterState::Idle;
        },
        60.0));
    // The first frames after a restore may differ from a fresh order, so only the visit to the
    // work state is asked for, not the full sequence.
    EXPECT_NE(log.First(CharacterState::CollectResource), nullptr);
    EXPECT_TRUE(w.logic->Orders().empty());
}

TEST(CharacterWork, LosingFocusMidCraftKeepsTheOrderInTheSaveAndTheWorkGoesOnAfter) {
    CampWorld w;
    w.BuildCamp();
    w.Give(kWood, 2);
    TestWorkbench& bench = w.Workbench({-4.f, 0.f, 5.f});
    CharacterView& gustav = w.Character(kGustav);
    ASSERT_NE(w.Craft(bench), nullptr);
    ASSERT_TRUE(w.StepUntil([&] { return gustav.CurrentState() == CharacterState::Crafting; }, 30.0));
    // Two of the six seconds of work are done when the focus is lost, so the save falls in the
    // middle of the stage.
    w.world.StepSeconds(2.0);

    w.logic->OnAppFocus(false);
    ASSERT_FALSE(w.saves->saved.empty());
    // This refers to an element of the list of saves. All reads of it come before the game runs
    // on, when another save could move the list in memory.
    const ServerPlayer& onLeaving = w.saves->saved.back();
    ASSERT_EQ(onLeaving.Orders.size(), 1u);
    EXPECT_EQ(onLeaving.Orders[0].OrderState, static_cast<int>(Order2State::InAction));
    ASSERT_TRUE(onLeaving.Orders[0].Actor.has_value());
    EXPECT_EQ(onLeaving.Orders[0].Actor->Id, kGustav);
    EXPECT_EQ(onLeaving.Orders[0].StageIndex, 1) << "saved at its work stage";

    w.logic->OnAppFocus(true);
    // The order carries on in the same world after the focus returns; nothing is loaded from the
    // save here.
    ASSERT_TRUE(w.StepUntil([&] { return w.Stock(kPlank) == 1 && gustav.CurrentState() == CharacterState::Idle; }, 30.0));
    EXPECT_TRUE(w.logic->Orders().empty());
}

TEST(CharacterActors, TheScenesCharactersReplaceTheirStandInsAndAGoneCharacterLeavesNoOrderBehind) {
    // Two characters, of whom only Gustav has an axe, so it is clear in advance who has to take
    // the mining order.
    CampWorld w(2);
    w.WearAxe(kGustav);
    w.BuildCamp();
    CharacterView& gustav = w.Character(kGustav);
    CharacterView& fabricia = w.Character(kFabricia);
    // A reference to the scheduler's own list and not a copy: the checks after the destruction see
    // the change without asking for it again.
    const std::vector<IOrder2Actor*>& actors = w.logic->OrderScheduler().Actors();
    ASSERT_EQ(actors.size(), 2u);
    EXPECT_NE(std::find(actors.begin(), actors.end(), &gustav), actors.end());
    EXPECT_NE(std::find(actors.begin(), actors.end(), &fabricia), actors.end());

    IOrder2* order = w.Mine(w.Tree({-5.f, 0.f, 4.f}));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->MyActor(), &gustav) << "the one with the axe";
    w.world.StepSeconds(1.0);

    // The camp is rebuilt (or torn down) while Gustav walks: the order keeps its character.
    w.world.scene().DestroyNow(gustav.gameObject());
    ASSERT_EQ(actors.size(), 1u);
    EXPECT_EQ(actors[0], &fabricia);
    ASSERT_NE(order->MyActor(), nullptr);
    // The order now holds a different object with the same id.
    EXPECT_EQ(order->MyActor()->ActorId(), kGustav);
    EXPECT_EQ(order->State(), Order2State::InAction);
    w.world.StepSeconds(2.0);   // the tick steps the order on its stand-in
    EXPECT_EQ(order->MyActor()->ActorId(), kGustav);
    // Fabricia is free and in the scene, yet the order must not pass to her: it stays with the id
    // it was given to.
    EXPECT_NE(order->MyActor(), static_cast<IOrder2Actor*>(&fabricia));
}

TEST(CharacterStatus, TheBubbleNamesTheMostPressingTroubleAndItsTapLeadsToTheCharacter) {
    // Each row sets the troubles and names the bubble and the looks they must lead to, with
    // nullopt for no bubble. In the last row both troubles are present and only the wound shows,
    // in the bubble as well as in the look.
    const struct {
        const char* name;
        bool wounded, hungry;
        std::optional<CharacterStatusType> bubble;
        bool woundedLook, hungryLook;
    } cases[] = {
        {"well and fed", false, false, std::nullopt, false, false},
        {"hungry", false, true, CharacterStatusType::Hungry, false, true},
        {"wounded", true, false, CharacterStatusType::Wounded, true, false},
        {"wounded and hungry", true, true, CharacterStatusType::Wounded, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CampWorld w;
        // The losses are written to the record before the camp is built, so the character is
        // already wounded or hungry when it is made.
        if (c.wounded) w.Record(kGustav).IncrementHp(-2000.f);
        if (c.hungry) w.Record(kGustav).IncrementEnergy(-100.f);
        w.BuildCamp();
        w.world.StepSeconds(2.0);
        CharacterView& gustav = w.Character(kGustav);
        EXPECT_EQ(gustav.StatusPopupType(), c.bubble);
        EXPECT_EQ(gustav.AnimationController()->IsWounded(), c.woundedLook);
        EXPECT_EQ(gustav.AnimationController()->IsHungry(), c.hungryLook);
        // With no bubble there is nothing to tap; the looks have been checked by this point, so
        // the row is complete.
        if (!c.bubble) continue;
        auto* bubble = dynamic_cast<TestBubble*>(gustav.StatusPopup());
        ASSERT_NE(bubble, nullptr);
        bubble->clicked.Invoke();
        // The whole list is compared, so a second screen opened by the same tap would fail too.
        EXPECT_EQ(w.factory->characterScreens, (std::vector<std::string>{kGustav}));
    }
}

TEST(CharacterStatus, HealingTheWoundedCharacterTakesTheBubbleAwayAtOnce) {
    CampWorld w;
    w.Record(kGustav).IncrementHp(-2000.f);
    w.BuildCamp();
    w.world.StepSeconds(2.0);
    CharacterView& gustav = w.Character(kGustav);
    // Makes sure the bubble was there to begin with, otherwise its absence after the healing would
    // prove nothing.
    ASSERT_EQ(gustav.StatusPopupType(), CharacterStatusType::Wounded);
    w.logic->InstantHealCharacter(kGustav);
    // One frame only, against the two seconds given for the bubble to appear: the healing must not
    // wait for some later check.
    w.world.Step();
    EXPECT_EQ(gustav.StatusPopup(), nullptr);
    EXPECT_FALSE(gustav.AnimationController()->IsWounded());
}

TEST(CharacterView, WorkTimesAndPaceFollowEnergyAndHitPoints) {
    const struct {
        const char* name;
        // Losses are written as positive amounts and negated when applied, so 50 here lowers the
        // energy by 50.
        float hpLoss, energyLoss;
        float craft10, mine10, speed;
    } cases[] = {
        {"rested", 0.f, 0.f, 11.f, 10.f, 2.47f},
        {"out of energy: twice the work, a third of the pace", 0.f, 50.f, 21.f, 20.f, 0.741f},
        {"wounded: a crawl whatever the energy", 1000.f, 50.f, 21.f, 20.f, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CampWorld w;
        w.BuildCamp();
        // The record is changed after the camp is built and no frame runs before the checks, so
        // the results have to follow its present values.
        w.Record(kGustav).IncrementHp(-c.hpLoss);
        w.Record(kGustav).IncrementEnergy(-c.energyLoss);
        CharacterView& gustav = w.Character(kGustav);
        // Crafting carries one extra second on top of the scaled time: 10 gives 11 when rested,
        // and doubled to 20 it gives 21. Mining has no such extra, with 10 and 20.
        EXPECT_FLOAT_EQ(gustav.GetCraftingTime(10.f), c.craft10);
        EXPECT_FLOAT_EQ(gustav.GetMiningTime(10.f), c.mine10);
        // Out of energy, the pace is 2.47 * 0.3 = 0.741. A wound replaces this result instead of
        // scaling it further: the third row has the same energy loss and expects a flat 0.4.
        EXPECT_NEAR(gustav.GetMoveSpeed(), c.speed, 1e-4f);
        // An order's energy is never free in the camp: at least a whole point.
        EXPECT_FLOAT_EQ(gustav.GetEnergyWithConsumptionFactor(0.f), 1.f);
    }
}

TEST(PlayerOrders, AnOrderWithNothingToWorkOnOrNoFreeSlotIsRefusedAndTouchesNothing) {
    CampWorld w;
    w.BuildCamp();
    w.Give(kWood, 2);
    TestWorkbench& bench = w.Workbench({-4.f, 0.f, 5.f});
    // Such an order could never be carried out and would hold its slot for ever.
    const struct {
        const char* name;
        Order2Type type;
        // std::any gives its value back only under the exact type stored. That is why the bench is
        // cast to ICraftBuildingView* first: stored as a TestWorkbench* it would not be
        // recognised.
        std::vector<std::any> prms;
    } refused[] = {
        {"mining without a resource", Order2Type::Mining, {}},
        {"mining a resource of another kind", Order2Type::Mining, {std::string("tree-1")}},
        {"crafting without its recipe", Order2Type::Crafting, {static_cast<ICraftBuildingView*>(&bench)}},
    };
    // Has to be announced before the calls that log it.
    testsupport::LogCapture::ExpectError("order: its parameters name nothing to work on");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w.logic->CreateOrder(c.type, c.prms), nullptr);
        // A refused order must not stay in the list either, where it would go on using up a slot.
        EXPECT_TRUE(w.logic->Orders().empty());
    }

    // Every slot busy: the next order is refused before it takes its ingredients.
    for (int i = 0; i < w.logic->OrderSlots().Value(); ++i) {
        // Spaced two units apart along x, starting at -8, and each given an id of its own below.
        TestTree& tree = w.Tree({-8.f + 2.f * i, 0.f, 8.f}, "Tree");
        tree.id = "tree-" + std::to_string(i);
        ASSERT_NE(w.Mine(tree), nullptr);
    }
    EXPECT_EQ(w.Craft(bench), nullptr);
    // An accepted crafting order takes both pieces of wood at once, so 2 left shows that the
    // refusal came before that step.
    EXPECT_EQ(w.Stock(kWood), 2);
    EXPECT_EQ(static_cast<int>(w.logic->Orders().size()), w.logic->OrderSlots().Value());
}

TEST(CharacterLoot, AShareOfAWonCampIsCarriedHomeAtTheFreshPaceAndWaitsForRoomWithNothingDropped) {
    // The second pass fills the storage first and goes through the additional waiting part; the
    // arrival and the clean-up at the end are the same for both.
    for (bool storageFull : {false, true}) {
        SCOPED_TRACE(storageFull ? "at a full storage" : "with room in the storage");
        CampWorld w;
        w.WearAxe(kGustav);
        w.Record(kGustav).IncrementEnergy(-100.f);   // tired: loot still goes home at the fresh pace
        // One stone assigned to Gustav by his id. It is handed to the battle data before
        // BuildCamp, so he finds his share waiting when he is made.
        auto loot = std::make_shared<PvPStealItemsByChar>();
        loot->Setup(kGustav, {std::make_shared<Item>(w.gameData->GetItemProfile(kStone), 1)});
        w.logic->PvPData().ChangeBattleState(PvPBattleState::RewardToStorage, {loot});
        if (storageFull) {
            // Forty wood goes in for each free slot; taking forty out again further down makes the
            // room that the stone needs.
            for (int slot = w.ItemStorage().FreeSlots(); slot > 0; --slot) w.Give(kWood, 40);
        }
        w.BuildCamp();
        CharacterView& gustav = w.Character(kGustav);
        // Marked as busy from the moment it claims the loot, a frame before its loot state starts,
        // so no order can take it in between.
        uint64_t claimedAt = 0, startedAt = 0;
        ASSERT_TRUE(w.StepUntil(
            [&] {
                // StorageIsFull serves here as the mark of a busy carrier, and is expected in the
                // pass with room in the storage too. The test on !claimedAt keeps the first frame
                // it was seen, 0 meaning not yet.
                if (!claimedAt && gustav.StatusActor() == Order2ActorStatus::StorageIsFull) claimedAt = engine::Time::frameCount();
                if (gustav.CurrentState() == CharacterState::TakePvPLootToStorage) startedAt = engine::Time::frameCount();
                return startedAt != 0;
            },
            3.0));
        EXPECT_GT(claimedAt, 0u);
        // Strictly less, so at least one whole frame lies between claiming the loot and starting
        // the loot state.
        EXPECT_LT(claimedAt, startedAt);
        // The rested pace, although 100 energy was taken away above; at the tired pace this would
        // be 0.741.
        EXPECT_NEAR(gustav.Movement()->ai()->speed(), 2.47f, 1e-4f);
        // Meanwhile no order takes the carrier.
        IOrder2* order = w.Mine(w.Tree({-5.f, 0.f, 4.f}));
        ASSERT_NE(order, nullptr);
        // The order is accepted and gets a slot, but finds no free actor while the loot is being
        // carried.
        EXPECT_EQ(order->State(), Order2State::WaitingActor);
        EXPECT_EQ(gustav.StatusActor(), Order2ActorStatus::StorageIsFull);

        if (storageFull) {
            // Waits for the bubble and not for the status, which has been StorageIsFull since the
            // loot was claimed and would end the wait before the character gets there.
            ASSERT_TRUE(w.StepUntil([&] { return gustav.StatusPopupType() == CharacterStatusType::FullStorage; }, 20.0));
            // Its bubble's tap opens the storage with the first locked slot lit.
            auto* bubble = dynamic_cast<TestBubble*>(gustav.StatusPopup());
            ASSERT_NE(bubble, nullptr);
            bubble->clicked.Invoke();
            ASSERT_EQ(w.factory->storagePopups.size(), 1u);
            EXPECT_EQ(w.factory->storagePopups[0]->highlighted, 1);
            w.world.StepSeconds(3.0);
            EXPECT_EQ(gustav.CurrentState(), CharacterState::TakePvPLootToStorage) << "it waits as long as it takes";
            EXPECT_EQ(w.logic->PvPData().TakeItemsByChar().size(), 1u) << "nothing is dropped";
            EXPECT_EQ(w.Stock(kStone), 0);
            // Takes out as much as one Give put in, so that a slot comes free and the delivery can
            // go on.
            w.ItemStorage().RemoveFromStack(w.logic->Inventory().Items().front(), 40, true, false);
        }
        ASSERT_TRUE(w.StepUntil([&] { return gustav.CurrentState() == CharacterState::Idle; }, 20.0));
        EXPECT_EQ(w.Stock(kStone), 1);
        EXPECT_LT(Flat(gustav.transform().position(), {6.f, 0.f, 0.f}), 2.5f);
        // Delivering the last share also closes the battle: the list is empty and the state goes
        // back to NoBattle, so the same loot cannot be carried home twice.
        EXPECT_TRUE(w.logic->PvPData().TakeItemsByChar().empty());
        EXPECT_EQ(w.logic->PvPData().BattleState(), PvPBattleState::NoBattle);
        // The full-storage bubble went with the wait; a tired character is told to eat.
        w.world.Step(8);
        EXPECT_EQ(gustav.StatusPopupType(), CharacterStatusType::Hungry);
        // Home with the loot, it takes the order that waited.
        EXPECT_TRUE(w.StepUntil([&] { return order->MyActor() == &gustav; }, 5.0));
    }
}

namespace {

// A building being raised: each Upgrade shows the next level.
class RaisedBuilding : public engine::Component, public IBuildingView, public IBuilding {
public:
    // IBuilding
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return nullptr; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return false; }
    // IBuildingView
    void SetBuildingProcessPopup(BasePopup*) override {}
    void Setup(int, bool, const std::string&) override {}
    BasePopup* BuildingProcessPopup() const override { return nullptr; }
    void SetBuildingProcessVfxVisible(bool) override {}
    void SetBuildingProcessView(bool, bool) override {}
    void SetBuilt(bool) override {}
    // Counts every call, whatever the argument. A state that called it at each start would take
    // the level from 2 to 3 and then 4, which is what the test below looks for.
    void Upgrade(bool) override { ++level; }
    game::CraftingType CraftingType() const override { return game::CraftingType::None; }
    void SetIsEnabledToMove(bool) override {}
    void SetCraftActionActive(ICharacterView*, bool) override {}
    IBuildingAction* BuildingCraftAction() override { return nullptr; }

    std::string id = "b-storage", popup;
    // Starts one below the level that the work leads to, so a single Upgrade is the right number.
    int level = 1;
};

} // namespace

// The raising of a building taken up again (the camp rebuilt after a pause, a character who took
// over the work) shows the level the work leads to, not one more each time.
TEST(CharacterWork, RaisingABuildingAgainShowsTheLevelItLeadsToOnce) {
    CampWorld w;
    w.BuildCamp();
    CharacterView& gustav = w.Character(kGustav);
    RaisedBuilding& storage = *w.world.Create("Storage").AddComponent<RaisedBuilding>();
    // The first pass raises the level from 1 to 2. The next two start the same work with the
    // building already at 2 and must add nothing.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // The last value is the level the work leads to. The parameters must have these exact
        // types, hence the cast to the interface and the plain float and int.
        gustav.SetState(static_cast<int>(CharacterState::UpgradeBuilding), {static_cast<IBuildingView*>(&storage), 30.f, 2});
        w.world.Step(2);
        ASSERT_EQ(gustav.CurrentState(), CharacterState::UpgradeBuilding);
        EXPECT_EQ(storage.level, 2);
        // Going back to Idle in between makes the next SetState enter the upgrade state anew.
        gustav.SetState(static_cast<int>(CharacterState::Idle), {});
        w.world.Step(2);
    }
}
