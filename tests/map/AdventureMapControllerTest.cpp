// The map controller's own rules: where the van heads for a tapped point, and which camp a set
// camp opens.
#include <gtest/gtest.h>

#include "data/records/TileMapData.h"
#include "map/AdventureMapController.h"
#include "tests/map/MapFixture.h"

namespace {

using game::AdventureMapController;
using V = engine::Vector3;

struct ApproachCase {
    const char* name;
    std::vector<V> path;
    V expected;
};

class PointApproach : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(PointApproach, TheVanHeadsForTheSpotBesideThePointOnTheFarthestNodeWithinThree) {
    const ApproachCase& c = GetParam();
    const V got = AdventureMapController::GetReachablePosAround({0, 0, 0}, c.path);
    EXPECT_NEAR(got.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(got.z, c.expected.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PointApproach,
    ::testing::Values(
        // no node near the point: the point itself
        ApproachCase{"NoNodeWithinThree", {{5, 0, 0}, {4, 0, 0}, {3, 0, 0}}, {0, 0, 0}},
        // the farthest of those below 3 decides the side the van stops on
        ApproachCase{"FarthestBelowThree", {{0, 0, -4}, {0, 0, -2.5f}, {0, 0, -1}}, {0, 0, -0.4f}},
        // equal distances: the one earlier on the path
        ApproachCase{"TieGoesToTheEarlier", {{2, 0, 0}, {0, 0, 2}}, {0.4f, 0, 0}},
        // a node on the point itself gives no direction: the point
        ApproachCase{"NodeOnThePoint", {{0, 0, 0}}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetCamp, TheTileBeneathTheVanNamesTheCampThenARecordThenTheGeneratedOne) {
    maptest::MapWorld w;
    game::MapTile& plain = w.AddTile("Plain", {0, 0, 0});
    game::MapTile& castle = w.AddTile("Castle", {2, 0, 0});
    castle.SetCustomLocationIndex(0);
    w.mapObject.SetActive(true);
    auto record = std::make_shared<game::TileMapData>(castle);
    auto plainRecord = std::make_shared<game::TileMapData>(plain);

    EXPECT_EQ(AdventureMapController::GetLocationIndex({&plain, &castle}, {}), 0) << "a tile beneath with its own camp";
    EXPECT_EQ(AdventureMapController::GetLocationIndex({&plain}, {plainRecord, record}), 0) << "else a record around";
    EXPECT_EQ(AdventureMapController::GetLocationIndex({&plain}, {plainRecord}), 1) << "else the generated camp";
    EXPECT_EQ(AdventureMapController::GetLocationIndex({}, {}), 1);
}

} // namespace
