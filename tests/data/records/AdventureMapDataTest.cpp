/*
 * Exercises the adventure map record from filling it to saving it: visits and fog points, the tile
 * records and the list of tiles around the player, the move to the next map, and the round trip
 * through the save struct. A small IMapTile implementation supplies tiles with chosen values.
 * Tests that build tile records from such tiles construct a TestWorld first, because each new
 * record draws a seed. Save tests compare whole structs, so a compared field that is lost on the
 * way in or out makes them fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "data/records/AdventureMapData.h"
#include "data/records/IMapTile.h"
#include "engine/scene/Transform.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// A tile with fixed answers. Only the position must be given; the default custom location of -1 is
// also what a tile record reports after being read from a save.
class Tile : public IMapTile {
public:
    explicit Tile(engine::Vector2Int pos, int customLocation = -1, LocationResourceType type = LocationResourceType::Wood,
                  TileTier tier = TileTier::Tier2)
        : _pos(pos), _customLocation(customLocation), _type(type), _tier(tier) {}

    engine::Vector2Int MyIntPos() const override { return _pos; }
    LocationResourceType LocResType() const override { return _type; }
    TileTier Tier() const override { return _tier; }
    int CustomLocationIndex() const override { return _customLocation; }

private:
    engine::Vector2Int _pos;
    int _customLocation;
    LocationResourceType _type;
    TileTier _tier;
};

// Keeps the order of the records, so a comparison with the result checks order as well as
// membership. Each entry must be non-null, as it is dereferenced.
std::vector<engine::Vector2Int> Positions(const std::vector<AdventureMapData::TilePtr>& tiles) {
    std::vector<engine::Vector2Int> positions;
    for (const auto& tile : tiles) positions.push_back(tile->Pos());
    return positions;
}

} // namespace

TEST(AdventureMapData, VisitsAndFogPointsAreKeptOnce) {
    AdventureMapData map;
    // Each visit goes into the general list, and a true flag also puts it into the enemy list. The
    // camp is first visited as no enemy and later as one, so it comes first in one list and last
    // in the other.
    map.AddVisitedPoi("poi-camp", false);
    map.AddVisitedPoi("poi-wolves", true);
    map.AddVisitedPoi("poi-wolves", true);
    map.AddVisitedPoi("poi-camp", true);
    EXPECT_EQ(map.VisitedPoi(), (std::vector<std::string>{"poi-camp", "poi-wolves"}));
    EXPECT_EQ(map.VisitedEnemyPoi(), (std::vector<std::string>{"poi-wolves", "poi-camp"}));

    // The result tells whether the point was new; a repeated point returns false and leaves the
    // list as it was.
    EXPECT_TRUE(map.AddClearedFogPoint(5));
    EXPECT_FALSE(map.AddClearedFogPoint(5));
    EXPECT_EQ(map.ClearedFogOfWarPoints(), (std::vector<int>{5}));
}

TEST(AdventureMapData, AroundTilesKeepUsedRecordsAndTakeTheNewOnes) {
    testsupport::TestWorld world;   // the seeds come from the engine's shared generator
    AdventureMapData map;
    Tile a({10, 0}), c({20, 0}), d({30, 0}), b({40, 0});
    // The first request for a tile creates its record and stores it in the map, so a, c and d are
    // known to the map from here on, while b is not.
    AdventureMapData::TilePtr recordA = map.GetTileMapDataFor(a);
    AdventureMapData::TilePtr recordC = map.GetTileMapDataFor(c);
    map.GetTileMapDataFor(d);
    // Marks the record as in use. This is what lets it survive the swap below although it is not
    // in the new list.
    recordC->UsingNow();
    EXPECT_EQ(map.GetTileMapDataFor(a), recordA);   // asked again: the stored record

    // Built outside the map, so the swap has to add a record that the map has not stored before.
    AdventureMapData::TilePtr recordB = std::make_shared<TileMapData>(b);
    map.SetAroundTilesData({recordA, recordB});

    // C stays (used), D goes (unused), A was unused so it is removed and appended again.
    EXPECT_EQ(Positions(map.TilesMapData()), (std::vector<engine::Vector2Int>{{20, 0}, {10, 0}, {40, 0}}));
    // The around list holds just the tiles passed in, in their order; C stays a stored tile but is
    // not around the player.
    EXPECT_EQ(map.TilesMapDataAround(), (std::vector<engine::Vector2Int>{{10, 0}, {40, 0}}));
    // Compares shared pointers, so the map must hand back the same record objects and not equal
    // copies.
    EXPECT_EQ(map.GetAroundTilesData(), (std::vector<AdventureMapData::TilePtr>{recordA, recordB}));

    // The record is found by its position and changed in place, which is why the new tier shows
    // through recordB.
    map.UpdateMapTileTier({40, 0}, TileTier::Tier3);
    EXPECT_EQ(recordB->Tier(), TileTier::Tier3);
    map.UpdateMapTileTier({99, 99}, TileTier::Tier1);   // no record there: nothing
}

TEST(AdventureMapData, ResetForNextMapKeepsTheVisitsAndDropsTheTiles) {
    testsupport::TestWorld world;
    AdventureMapData map;
    // Gives every checked part a value first, so that both what is cleared and what is kept can be
    // seen after the reset.
    map.AddVisitedPoi("poi-boss", true);
    map.DoBattlesPoi().push_back("poi-boss");
    map.BossPoi().emplace_back("poi-boss", 0.4f);
    map.AddClearedFogPoint(2);
    map.IncrementCollectedChestsCount(3);
    map.FirstSetupComplete();
    map.SetVanState(2);
    map.SetAroundTilesData({map.GetTileMapDataFor(Tile({1, 1}))});

    map.ResetForNextMap();
    // The reset also advances the map: a fresh record that is reset once stands at index 1.
    EXPECT_EQ(map.MapIndex(), 1);
    EXPECT_FALSE(map.FirstSetupCompleted());
    EXPECT_EQ(map.CollectedChestsCount(), 0);
    EXPECT_TRUE(map.ClearedFogOfWarPoints().empty());
    EXPECT_TRUE(map.TilesMapData().empty());
    EXPECT_TRUE(map.TilesMapDataAround().empty());
    // Visits, battles, boss hit points and the van state belong to the whole journey and outlive a
    // single map.
    EXPECT_EQ(map.VisitedPoi(), (std::vector<std::string>{"poi-boss"}));
    EXPECT_EQ(map.DoBattlesPoi(), (std::vector<std::string>{"poi-boss"}));
    EXPECT_EQ(map.BossPoi().front().Hp(), 0.4f);
    EXPECT_EQ(map.VanState(), 2);
}

TEST(AdventureMapData, TileRecordsFromTheMap) {
    testsupport::TestWorld world;
    Tile tile({3, -2}, 3, LocationResourceType::BrokenBridge, TileTier::Tier3);
    TileMapData first(tile), second(tile);
    EXPECT_NE(first.SeedValue(), second.SeedValue());   // made in the same frame, seeded apart
    EXPECT_GE(first.SeedValue(), 0);
    EXPECT_EQ(first.CustomLocationIndex(), 3);
    EXPECT_TRUE(first.ProgressValues().empty());

    first.SetProgressValue(0, 5);   // no entries yet: nothing
    // Creates the asked number of entries, each starting at 1, and returns them. Until then there
    // is nothing for SetProgressValue to write to.
    EXPECT_EQ(first.SetupProgressValues(3), (std::vector<int>{1, 1, 1}));
    // With three entries the valid indexes are 0 to 2, so -1 and 3 are ignored and just the middle
    // entry becomes 0.
    for (int index : {-1, 3, 1}) first.SetProgressValue(index, 0);
    EXPECT_EQ(first.ProgressValues(), (std::vector<int>{1, 0, 1}));

    ServerPlayerAdventureMapTileMapData record = first.Serialize();
    // Tile positions are saved with spaces inside the parentheses and as whole numbers, unlike the
    // three-decimal form used for the player's position.
    EXPECT_EQ(record.Pos, "( 3, -2 )");
    // Enum values are saved as their numbers, BrokenBridge as 12 and Tier3 as 2, so reordering
    // either enum would change the meaning of existing saves.
    EXPECT_EQ(record.LocResType, 12);
    EXPECT_EQ(record.Tier, 2);
    TileMapData read;
    read.Deserialize(record, {});
    EXPECT_EQ(read.Pos(), (engine::Vector2Int{3, -2}));
    EXPECT_EQ(read.CustomLocationIndex(), -1);   // not saved
    EXPECT_EQ(read.Serialize(), record);
}

TEST(AdventureMapData, RecordRoundTrips) {
    ServerPlayerAdventureMap record;
    record.MapIndex = 2;
    record.VanState = 1;
    // Written exactly as Serialize formats it, with three decimals, since the final comparison is
    // made on the text.
    record.PlayerPos = "(12.500, 0.000, -3.250)";
    record.PlayerRot = "(0.000, 45.000, 0.000)";
    record.VisitedPoi = {"poi-a", "poi-b"};
    record.VisitedEnemyPoi = {"poi-b"};
    record.BossPoi = {{"poi-b", 0.25f}};
    record.DoBattlesPoi = {"poi-b"};
    record.ClearedFogOfVarPoints = {4, 1, 9};
    record.CollectedChestsCount = 3;
    record.FirstSetupCompleted = true;
    record.TilesMapData = {{"( 3, -2 )", 1, 0, 991, {1, 0, 1}, true}, {"( 5, 0 )", 12, 2, 7, {}, false}};
    // Lists the tiles in the opposite order to TilesMapData, which shows that around tiles are
    // matched to their records by position and returned in this order.
    record.TilesMapDataAround = {"( 5, 0 )", "( 3, -2 )"};

    AdventureMapData map;
    map.Deserialize(record, {});
    EXPECT_EQ(map.PlayerPos(), (engine::Vector3{12.5f, 0.f, -3.25f}));
    EXPECT_EQ(map.TilesMapDataAround(), (std::vector<engine::Vector2Int>{{5, 0}, {3, -2}}));
    EXPECT_EQ(Positions(map.GetAroundTilesData()), (std::vector<engine::Vector2Int>{{5, 0}, {3, -2}}));
    EXPECT_EQ(map.Serialize(), record);
}

TEST(AdventureMapData, MalformedTileTextsReadAsZero) {
    ServerPlayerAdventureMap record;
    record.VisitedPoi = {"poi-a"};
    // The first text lacks its second number and reads as (0, 0) as a whole. In the second only
    // the unreadable part becomes 0, and the 4 is kept.
    record.TilesMapDataAround = {"( 3 )", "( x, 4 )"};
    AdventureMapData map;
    map.Deserialize(record, {});
    EXPECT_EQ(map.TilesMapDataAround(), (std::vector<engine::Vector2Int>{{0, 0}, {0, 4}}));
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "( 3 )"));
}

TEST(AdventureMapData, SetupTakesTheMapPlayersPlace) {
    testsupport::TestWorld world;
    engine::GameObject& van = world.Create("MapPlayer");
    van.transform().SetPosition({1.f, 0.f, 2.f});
    van.transform().SetEulerAngles({0.f, -90.f, 0.f});
    AdventureMapData map;
    map.AddVisitedPoi("poi-a", true);
    // Takes the position and rotation from the transform and the van state from the second
    // argument, and empties both visit lists. The turn of -90 degrees is saved as 270.
    map.Setup(van.transform(), 4);
    EXPECT_EQ(map.VanState(), 4);
    EXPECT_EQ(map.Serialize().PlayerRot, "(0.000, 270.000, 0.000)");
    EXPECT_TRUE(map.VisitedPoi().empty());
    EXPECT_TRUE(map.VisitedEnemyPoi().empty());
}
