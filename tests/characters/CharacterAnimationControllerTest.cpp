/*
 * Drives a camp character's animation controller and checks the animator bools, triggers, layer
 * weights and hand props it sets, and the moments at which it reports back. Each test builds its
 * own CampCharacterWorld, calls the controller, then advances simulated time with StepSeconds and
 * reads the results through the fixture. Timed behaviour is bracketed by one sample shortly before
 * the expected moment and one shortly after, so the step amounts within a test add up, and
 * changing one shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterFixture.h"
#include "LogCapture.h"
#include "engine/anim/AnimatorController.h"

using namespace game;
using chartest::CampCharacterWorld;
using testsupport::LogCapture;

namespace {

// Ties a mining type to the animator bool it raises and the prop it shows. Both are looked up as
// strings, the prop as a child of the character's Model, so they must match the shipped template.
struct MiningCase {
    MiningType type;
    const char* animation;
    const char* prop;
};

} // namespace

TEST(CharacterAnimationController, MiningShowsTheToolForTheWorkAndHidesItAtTheEnd) {
    const MiningCase cases[] = {
        {MiningType::UsingAxe, "CuttingTree", "Axe"},
        {MiningType::UsingScissors, "Snipping", "Scissors"},
        {MiningType::Hunting, "Attacking", "Spear"},
        {MiningType::UsingPick, "Mining", "Pick"},
    };
    for (const MiningCase& c : cases) {
        SCOPED_TRACE(c.animation);
        // A fresh world for each case keeps a bool or prop left on by one tool from affecting the
        // next.
        CampCharacterWorld w;
        w.animation().PlayResourceMiningAnimation(c.type, 2.f);
        EXPECT_TRUE(w.animator().GetBool(c.animation));
        EXPECT_TRUE(w.prop(c.prop).activeSelf());
        // The work lasts 2 s; the extra 0.1 s puts the check clearly past its end.
        w.world.StepSeconds(2.1);
        EXPECT_FALSE(w.animator().GetBool(c.animation));
        EXPECT_FALSE(w.prop(c.prop).activeSelf());
    }
}

TEST(CharacterAnimationController, GatheringFromTheGroundPlaysNoMiningAnimation) {
    CampCharacterWorld w;
    w.animation().PlayResourceMiningAnimation(MiningType::TakeFromGround, 2.f);
    EXPECT_FALSE(w.animation().IsAnimationRoutineRunning());
    for (const char* tool : {"Axe", "Scissors", "Spear", "Pick"}) EXPECT_FALSE(w.prop(tool).activeSelf()) << tool;
}

TEST(CharacterAnimationController, HungryMinerShowsTheToolLaterAndLooksHungryAgainAfterwards) {
    CampCharacterWorld w;
    w.animation().SetIsHungry(true);
    w.animation().PlayResourceMiningAnimation(MiningType::UsingAxe, 2.f);
    // Mining takes the hungry look off at once, in the controller's own answer as well as in the
    // animator. The controller therefore has to remember it for the end of the work.
    EXPECT_FALSE(w.animation().IsHungry());
    EXPECT_FALSE(w.animator().GetBool("Hungry"));
    // The tool has to appear after 0.375 s and no later than 0.375 + 0.0625 = 0.4375 s. Both
    // amounts are exact binary fractions, so the sum brings no rounding into this narrow window.
    w.world.StepSeconds(0.375);
    EXPECT_FALSE(w.prop("Axe").activeSelf());
    w.world.StepSeconds(0.0625);
    EXPECT_TRUE(w.prop("Axe").activeSelf());
    // This makes 2.4375 s in all, enough for the 2 s of work even if the delay before the tool
    // appears is added on top of it.
    w.world.StepSeconds(2.0);
    EXPECT_TRUE(w.animation().IsHungry());
    EXPECT_TRUE(w.animator().GetBool("Hungry"));
    EXPECT_FALSE(w.prop("Axe").activeSelf());
}

TEST(CharacterAnimationController, CraftingPlaysTheBoolOfItsTypeForItsTimeAndNoneNothing) {
    CampCharacterWorld w;
    // None is tried first, while no other crafting has touched the bools, so one that is on could
    // only come from this call.
    w.animation().PlayCraftingAnimation(3.f, CraftingType::None);
    EXPECT_FALSE(w.animation().IsAnimationRoutineRunning());
    for (const char* b : {"Crafting", "CraftingClothes", "CraftingWeapon", "CratingMeatCutting"}) {
        EXPECT_FALSE(w.animator().GetBool(b)) << b;
    }

    w.animation().PlayCraftingAnimation(1.f, CraftingType::Weaving);
    EXPECT_TRUE(w.animator().GetBool("CraftingClothes"));
    // Weaving has its own bool, and the general crafting one must not be raised along with it.
    EXPECT_FALSE(w.animator().GetBool("Crafting"));
    w.world.StepSeconds(1.1);
    EXPECT_FALSE(w.animator().GetBool("CraftingClothes"));
}

TEST(CharacterAnimationController, CookingCallsBackWhenItsTimeIsUp) {
    CampCharacterWorld w;
    int done = 0;
    w.animation().PlayCookingAnimation(1.f, [&] { ++done; });
    EXPECT_TRUE(w.animator().GetBool("Cooking"));
    // Samples at 0.9 s and 1.1 s enclose the 1 s cooking time: no call before it, exactly one
    // after it.
    w.world.StepSeconds(0.9);
    EXPECT_EQ(done, 0);
    w.world.StepSeconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(w.animator().GetBool("Cooking"));
}

TEST(CharacterAnimationController, BuildingSwingsHalfASecondAndEndsWithBuildingIsOver) {
    CampCharacterWorld w;
    w.animation().PlayBuildingAnimation(3.f);
    EXPECT_TRUE(w.animator().GetBool("Building"));
    EXPECT_FALSE(w.animator().GetBool("BuildingIsOver"));
    // The bool is only held for the first half second of the 3 s of work. The animator stays in
    // the Building state without it, until BuildingIsOver lets it leave.
    w.world.StepSeconds(0.5);
    EXPECT_FALSE(w.animator().GetBool("Building"));
    EXPECT_EQ(w.animator().GetCurrentStateInfo(0).name(), "Building");
    // The samples fall at 0.5 + 2.4 = 2.9 s and then 3.1 s, on either side of the 3 s end.
    w.world.StepSeconds(2.4);
    EXPECT_FALSE(w.animator().GetBool("BuildingIsOver"));
    w.world.StepSeconds(0.2);
    EXPECT_TRUE(w.animator().GetBool("BuildingIsOver"));
    // The animator needs a step to act on the bool that has just been raised.
    w.world.Step();
    EXPECT_EQ(w.animator().GetCurrentStateInfo(0).name(), "Idle");
}

TEST(CharacterAnimationController, ClearingResetsEveryLookAndDropsBuildingIsOverOneSecondLater) {
    CampCharacterWorld w;
    CharacterAnimationController& a = w.animation();
    a.SetIsCarrying(true);
    a.SetIsEating(true);
    a.SetIsCarryingBucket(true);
    a.SetIsCarryingSpear(true);
    a.SetIsWounded(true);
    // The 10 s of work are far from over when the clear comes, so the routine has to be cancelled
    // rather than run out by itself.
    a.PlayResourceMiningAnimation(MiningType::UsingPick, 10.f);

    a.ClearActiveAnimations();
    EXPECT_FALSE(a.IsAnimationRoutineRunning());
    EXPECT_FALSE(a.IsCarrying() || a.IsEating() || a.IsCarryingBucket() || a.IsCarryingSpear() || a.IsWounded() ||
                 a.IsHungry());
    // Layers 1 and 2 are the ones that carrying and eating raise to full weight, so both have to
    // be back at zero.
    EXPECT_FLOAT_EQ(w.animator().GetLayerWeight(1), 0.f);
    EXPECT_FLOAT_EQ(w.animator().GetLayerWeight(2), 0.f);
    for (const char* b : {"Mining", "CarryingBucket", "CarryingSpear", "Wounded", "Eating"}) {
        EXPECT_FALSE(w.animator().GetBool(b)) << b;
    }
    // Clearing raises BuildingIsOver itself, which takes the animator out of a building loop. It
    // has to drop again between 0.9 s and 1.1 s.
    EXPECT_TRUE(w.animator().GetBool("BuildingIsOver"));
    w.world.StepSeconds(0.9);
    EXPECT_TRUE(w.animator().GetBool("BuildingIsOver"));
    w.world.StepSeconds(0.2);
    EXPECT_FALSE(w.animator().GetBool("BuildingIsOver"));
}

TEST(CharacterAnimationController, CarryingAndEatingShowTheirLayers) {
    CampCharacterWorld w;
    w.animation().SetIsCarrying(true);
    w.animation().SetIsEating(true);
    EXPECT_FLOAT_EQ(w.animator().GetLayerWeight(1), 1.f);
    EXPECT_FLOAT_EQ(w.animator().GetLayerWeight(2), 1.f);
    EXPECT_TRUE(w.animator().GetBool("Eating"));
}

TEST(CharacterAnimationController, BringBackCallsBackAtTheClipEventNotBefore) {
    struct Case {
        bool bucket;
        const char* clip;
        double eventAt;  // seconds into the clip
    };
    for (const Case c : {Case{false, "PlaceItem", 0.6}, Case{true, "FightFire", 0.8}}) {
        SCOPED_TRACE(c.clip);
        CampCharacterWorld w;
        // The bucket decides which clip is played, so it must be set before the call.
        w.animation().SetIsCarryingBucket(c.bucket);
        int done = 0;
        w.animation().PlayBringBackAnimation([&] { ++done; });
        // The bucket look ends with the call itself, well before the clip reaches its event.
        EXPECT_FALSE(w.animation().IsCarryingBucket());
        w.world.Step();
        EXPECT_EQ(w.animator().GetCurrentStateInfo(0).name(), c.clip);
        // For PlaceItem, with its event at 0.6 s, the samples come about 0.5 s and 0.65 s into the
        // clip, apart from the single step already taken to enter it.
        w.world.StepSeconds(c.eventAt - 0.1);
        EXPECT_EQ(done, 0);
        w.world.StepSeconds(0.15);
        EXPECT_EQ(done, 1);
        // Three more seconds give a later end of the same routine time to show up as a second
        // call.
        w.world.StepSeconds(3.0);
        EXPECT_EQ(done, 1);
        // the handler is let go: a later clip event calls nobody
        w.handler()->BringBackAction();
        EXPECT_EQ(done, 1);
    }
}

TEST(CharacterAnimationController, BringBackWithoutItsClipEventStillEndsAfterTheClip) {
    CampCharacterWorld w;
    // An animator whose put-down clip has lost its event would hold the character for ever.
    w.animator().SetController(engine::AnimatorController::Parse(R"({
        "format": "animator",
        "parameters": [{"name": "PlaceItem", "type": "trigger"}, {"name": "FightFire", "type": "trigger"}],
        "layers": [{"name": "Base", "default": "Idle",
            "states": [{"name": "Idle", "length": 1, "loop": true},
                       {"name": "PlaceItem", "length": 1, "transitions": [{"to": "Idle", "exitTime": 1}]}],
            "anyState": [{"to": "PlaceItem", "when": [{"param": "PlaceItem"}]}]}]
    })", "NoEvents"));
    int done = 0;
    w.animation().PlayBringBackAnimation([&] { ++done; });
    // The clip lasts 1 s, but the callback has to come between 1.4 s and 1.6 s: the controller
    // waits somewhat longer than the clip before giving up on the event.
    w.world.StepSeconds(1.4);
    EXPECT_EQ(done, 0);
    w.world.StepSeconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "no bring-back event"));
}

TEST(CharacterAnimationController, DisablingWhileEatingEndsTheMealWithItsCallbackOnce) {
    CampCharacterWorld w;
    int done = 0;
    w.animation().PlayEatingAnimation(5.f, [&] { ++done; });
    EXPECT_TRUE(w.animation().IsEating());
    w.world.StepSeconds(1.0);
    // Disabling one second into a 5 s meal must run the callback before SetEnabled returns, so
    // that whoever waits for the meal is not left waiting.
    w.animation().SetEnabled(false);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(w.animation().IsEating());
    w.animation().SetEnabled(true);
    // Six seconds run past the meal's original end, so a timer that survived the disabling would
    // call a second time.
    w.world.StepSeconds(6.0);
    EXPECT_EQ(done, 1);
}

TEST(CharacterAnimationController, MealEndsAtItsOwnTimeWhenAnotherStartsMeanwhile) {
    CampCharacterWorld w;
    std::vector<std::string> ends;
    w.animation().PlayEatingAnimation(1.f, [&] { ends.push_back("first"); });
    w.world.StepSeconds(0.5);
    w.animation().PlayEatingAnimation(2.f, [&] { ends.push_back("second"); });
    // Now at 1.5 s, past the first meal's end at 1 s. Its callback is dropped, and its timer must
    // not end the second meal, which runs from 0.5 s to 2.5 s.
    w.world.StepSeconds(1.0);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(w.animation().IsEating());
    // The total is 2.6 s, just past the second meal's end.
    w.world.StepSeconds(1.1);
    EXPECT_EQ(ends, std::vector<std::string>{"second"});
    EXPECT_FALSE(w.animation().IsEating());
}

TEST(CharacterAnimationController, CustomTriggerIsResetWhenAskedAndCollectPicksByBucket) {
    CampCharacterWorld w;
    w.animation().PlayCustomAnimation("IdleStretch", true);
    // The animator may already have taken the trigger and entered the state, so either sign
    // counts.
    EXPECT_TRUE(w.animator().IsTriggerSet("IdleStretch") || w.animator().GetCurrentStateInfo(0).IsName("IdleStretch"));
    w.animator().SetEnabled(false);  // nothing takes the trigger meanwhile
    w.world.StepSeconds(0.35);
    EXPECT_FALSE(w.animator().IsTriggerSet("IdleStretch"));

    w.animator().SetEnabled(true);
    w.animation().SetIsCarryingBucket(true);
    w.animation().PlayCollectAnimation();
    // Read without a step in between, so the animator has had no update in which to use up the
    // trigger.
    EXPECT_TRUE(w.animator().IsTriggerSet("ExtractWater"));
    w.animation().SetIsCarryingBucket(false);
    w.animation().PlayCollectAnimation();
    EXPECT_TRUE(w.animator().IsTriggerSet("PickItem"));
}

// Camp-object work that names one of the animator's loops (the van's repair hammers, the farm
// snips) plays it until the work's end clears the animations, and warns of nothing.
TEST(CharacterAnimationController, CustomWorkNamingALoopPlaysItUntilTheAnimationsAreCleared) {
    for (const char* loop : {"Building", "Snipping"}) {
        SCOPED_TRACE(loop);
        CampCharacterWorld w;
        LogCapture::Clear();
        w.animation().PlayCustomAnimation(loop, true);
        // One second is well beyond the 0.35 s by which a trigger played with the same flag is
        // reset, so a loop's bool has to be exempt from that reset.
        w.world.StepSeconds(1.0);
        EXPECT_EQ(w.animator().GetCurrentStateInfo(0).name(), loop);
        EXPECT_TRUE(w.animator().GetBool(loop));
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning), 0);
        w.animation().ClearActiveAnimations();
        w.world.StepSeconds(0.5);
        EXPECT_EQ(w.animator().GetCurrentStateInfo(0).name(), "Idle");
    }
}

TEST(CharacterIdleAnimationState, StandingCharacterFidgetsButAWoundedOneKeepsStill) {
    CampCharacterWorld w;
    std::vector<std::string> extras;
    struct Owner : engine::Trackable {} owner;
    w.animator().AddStateHook(&owner, "", [&](const engine::AnimatorStateInfo& s) {
        if (s.IsName("IdleLookAround") || s.IsName("IdleStretch")) extras.push_back(s.name());
    });
    w.animation().SetIsWounded(true);
    // Twelve seconds is more than twice the 5.2 s in which an unhurt character fidgets below, so
    // an empty list comes from the wound and not from too short a wait.
    w.world.StepSeconds(12.0);
    EXPECT_TRUE(extras.empty());

    w.animation().SetIsWounded(false);
    w.world.StepSeconds(5.2);
    EXPECT_EQ(extras.size(), 1u);
}
