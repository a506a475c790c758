// A camp object's states: the part each state shows, whether its box and obstacles stand, the
// states it refuses, and the small resources it clears away.
#include <gtest/gtest.h>

#include "CustomObjectFixture.h"
#include "LogCapture.h"
#include "data/records/CustomObjectData.h"
#include "engine/physics/BoxCollider.h"
#include "location/CustomObjectBrokenBridge.h"
#include "location/CustomObjectFarm.h"
#include "location/ResourceView.h"

using namespace game;
using customobjecttest::CampWorld;
using testsupport::LogCapture;

namespace {

// The child must exist in Make's template, since the result of Find is used unchecked. Only the
// child's own switch is read, not whether its parents are on.
bool Active(CustomObjectVan& o, const char* child) { return o.gameObject().Find(child)->activeSelf(); }
// Both the box and the obstacles have to be on, so a single one switched off already counts as not
// standing.
bool Standing(CustomObjectVan& o) {
    return o.gameObject().GetComponent<engine::BoxCollider>()->enabled() && Active(o, "Obstacles");
}

} // namespace

// Make leaves the object in state 0, and Setup then applies the record's state. The cases for
// state 0 thus check that restoring the same state keeps the part shown and the way blocked.
TEST(CustomObjectStates, EachStateShowsItsOwnPartAndTheKindDecidesWhetherTheObjectBlocksTheWay) {
    struct Case {
        const char* kind;
        int state;
        bool standing;
    };
    const Case cases[] = {
        {"CustomObjectVan", 0, true},  {"CustomObjectVan", 1, false},          // a repaired van lets characters by
        {"CustomObjectBrokenBridge", 0, true}, {"CustomObjectBrokenBridge", 1, false},
        {"CustomObjectFarm", 0, true}, {"CustomObjectFarm", 1, true},          // the farm always stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " in state " + std::to_string(c.state));
        CampWorld camp;
        CustomObjectVan* thing = camp.Make(c.kind);
        ASSERT_NE(thing, nullptr);
        // Restored from a record, as the start-up does.
        thing->Setup(CustomObjectData(customobjecttest::kThingId, c.state));
        EXPECT_EQ(thing->State(), c.state);
        EXPECT_EQ(Active(*thing, "State0"), c.state == 0);
        EXPECT_EQ(Active(*thing, "State1"), c.state == 1);
        EXPECT_EQ(Standing(*thing), c.standing);
    }
}

// The template has states 0 and 1 only, so 5, -1 and 7 lie outside on both sides. They come in by
// two routes, the saved record and the story flag, and both must leave state 0 in force.
TEST(CustomObjectStates, AStateTheObjectDoesNotHaveIsRefusedAndTheObjectStaysAsItIs) {
    struct Case {
        const char* from;
        std::function<void(CampWorld&, CustomObjectFarm&)> apply;
    };
    const Case cases[] = {
        {"a saved record", [](CampWorld&, CustomObjectFarm& f) { f.Setup(CustomObjectData(customobjecttest::kThingId, 5)); }},
        {"a negative saved record", [](CampWorld&, CustomObjectFarm& f) { f.Setup(CustomObjectData(customobjecttest::kThingId, -1)); }},
        {"the farm's story flag", [](CampWorld& camp, CustomObjectFarm& f) {
             camp.logic->SetParameter(CustomObjectFarm::FARM_STATE_PARAMETER, "7", false);
             // The flag is read when the farm is switched on, so it has to go off and on again
             // after the flag is set.
             f.gameObject().SetActive(false);
             f.gameObject().SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        CampWorld camp;
        auto* farm = camp.Make<CustomObjectFarm>("CustomObjectFarm");
        ASSERT_NE(farm, nullptr);
        // The error has to be announced before the call that logs it.
        LogCapture::ExpectError("has no state");
        c.apply(camp, *farm);
        EXPECT_EQ(farm->State(), 0);
        EXPECT_TRUE(Active(*farm, "State0"));
        EXPECT_FALSE(Active(*farm, "State1"));
        ASSERT_NE(farm->ActualStateInfo(), nullptr);
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "has no state"), 1);
        // The captured log outlives this round's camp; left uncleared, the next case would count
        // two errors where it expects one.
        LogCapture::Clear();
    }
}

// The flag is stored as text, and its "1" has to arrive as state 1, through the same switching off
// and on as above.
TEST(CustomObjectStates, TheFarmTakesItsStateFromTheStoryFlagWhenItIsSwitchedOn) {
    CampWorld camp;
    auto* farm = camp.Make<CustomObjectFarm>("CustomObjectFarm");
    ASSERT_NE(farm, nullptr);
    EXPECT_EQ(farm->State(), 0);  // no flag yet
    camp.logic->SetParameter(CustomObjectFarm::FARM_STATE_PARAMETER, "1", false);
    farm->gameObject().SetActive(false);
    farm->gameObject().SetActive(true);
    EXPECT_EQ(farm->State(), 1);
    EXPECT_TRUE(Active(*farm, "State1"));
}

// Title and contact point fall back to the object's own values, the repair title and its own
// transform. The icon and the order title have no such substitute and come back empty.
TEST(CustomObjectStates, ContactTitleAndOrderTitleComeFromTheStateElseFromTheObject) {
    CampWorld camp;
    CustomObjectVan* thing = camp.Make();
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->ContactTr(), &thing->gameObject().Find("Contact")->transform());
    EXPECT_EQ(thing->ContactIcon().path, "Icons/Items/tool-hammer1");
    EXPECT_EQ(thing->DynamicTitleTextId(), "text-id-thing-broken");
    EXPECT_EQ(thing->ActualOrderProcessTitleTextId(), "text-id-thing-process");
    // The second state names neither a contact point nor a title.
    thing->SetState(1);
    EXPECT_EQ(thing->ContactTr(), &thing->transform());
    EXPECT_TRUE(thing->ContactIcon().empty());
    EXPECT_EQ(thing->DynamicTitleTextId(), "text-id-thing-repair");
    EXPECT_EQ(thing->ActualOrderProcessTitleTextId(), "");
}

TEST(CustomObjectStates, AnObjectWithoutAnIdOfItsOwnTakesItsStableSceneId) {
    CampWorld camp;
    CustomObjectVan* thing = camp.Make("CustomObjectVan", "");
    ASSERT_NE(thing, nullptr);
    const std::string id = thing->Id();
    EXPECT_EQ(id.size(), 32u);  // MD5 in hex
    // A second call must give the same id, because records in the profile are matched to their
    // objects by it.
    EXPECT_EQ(thing->Id(), id);
}

// Four resources separate the two conditions, position and cleanability. Enlarging by 2 adds 1 on
// each side in x, from -1..1 to -2..2, while z stays at -1..1.
TEST(CustomObjectStates, ClearingAroundTheObjectRemovesOnlyTheSmallResourcesUnderItsEnlargedBox) {
    CampWorld camp;
    CustomObjectVan* thing = camp.Make();
    ASSERT_NE(thing, nullptr);
    auto resource = [&](const char* name, engine::Vector3 at, bool cleanable) {
        engine::GameObject& o = camp.world.Create(name);
        o.transform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        o.AddComponent<ResourceView>()->SetCleanable(cleanable);
        return engine::Ref<engine::GameObject>(&o);
    };
    // The box is 2 x 2 around the origin; enlarged by 2 in x it reaches x = 2.
    auto under = resource("Under", {0.5f, 0.f, 0.5f}, true);
    // With a half width of 0.2 this one spans 1.6 to 2.0, inside the enlarged x range; its twin at
    // the same distance in z lies outside.
    auto besideInX = resource("BesideInX", {1.8f, 0.f, 0.f}, true);
    auto besideInZ = resource("BesideInZ", {0.f, 0.f, 1.8f}, true);
    // It lies under the box like the first one but is not cleanable, so it has to stay.
    auto big = resource("Big", {0.f, 0.f, -0.5f}, false);
    camp.world.Step();
    thing->ClearNearSmallResources(2.f, 0.f);
    // The references are read after another step, which gives the removed objects time to go.
    camp.world.Step();
    EXPECT_FALSE(under);
    EXPECT_FALSE(besideInX);
    EXPECT_TRUE(besideInZ);
    EXPECT_TRUE(big);
}
