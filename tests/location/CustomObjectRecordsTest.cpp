// The camp objects and their records in the profile at the scene's set-up.
#include <gtest/gtest.h>

#include "CustomObjectFixture.h"
#include "data/records/CustomObjectData.h"

using namespace game;
using customobjecttest::CampWorld;
using customobjecttest::kThingId;

TEST(CustomObjectRecords, EachObjectTakesItsRecordsStateAnObjectWithoutOneGetsOneAndOtherRecordsAreKept) {
    CampWorld camp;
    ServerPlayer profile = camp.logic->Serialize();
    // A record of this object, and one of an object this camp does not have (an older or a
    // newer game's), which must survive the set-up and the next save as it is.
    profile.CustomObjects = {{kThingId, 1}, {"id-custom-object-elsewhere", 3}};
    camp.logic->Deserialize(profile, SerializerParams{});
    CustomObjectVan* thing = camp.Make();
    CustomObjectVan* other = camp.Make("CustomObjectBrokenBridge", "id-custom-object-other");
    ASSERT_TRUE(thing && other);
    other->SetState(1);  // as the scene shows it before any record says otherwise
    camp.recording->saved.clear();

    camp.logic->SetupSceneCustomObjects();
    EXPECT_EQ(thing->State(), 1);
    EXPECT_EQ(other->State(), 1);
    ASSERT_EQ(camp.recording->saved.size(), 1u) << "the new record is saved";
    const std::vector<ServerPlayerCustomObject> expected{
        {kThingId, 1}, {"id-custom-object-elsewhere", 3}, {"id-custom-object-other", 1}};
    EXPECT_EQ(camp.recording->saved[0].CustomObjects, expected);

    // A second set-up (a refresh of the camp) finds every record: nothing new, nothing saved.
    camp.recording->saved.clear();
    camp.logic->SetupSceneCustomObjects();
    EXPECT_TRUE(camp.recording->saved.empty());
}
