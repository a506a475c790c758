#pragma once
#include <vector>

#include "data/records/IMapTile.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerAdventureMap.h"
#include "engine/math/Vector.h"

namespace game {

// The saved state of one tile of the adventure map near the van: the seed its generated camp
// location is laid out from and what is left of that location's large objects.
class TileMapData : public ISerializer<ServerPlayerAdventureMapTileMapData> {
public:
    TileMapData() = default;
    // The tile's kind, tier and place, with a newly drawn seed and no progress values yet.
    explicit TileMapData(const IMapTile& mapTile);

    // read side
    // Taken from the map tile; not saved, so a record read from a save has -1.
    int CustomLocationIndex() const { return _customLocationIndex; }
    // The tile's world x and z in tenths: the key of the record.
    engine::Vector2Int Pos() const { return _pos; }
    LocationResourceType LocResType() const { return _locResType; }
    TileTier Tier() const { return _tier; }
    int SeedValue() const { return _seedValue; }
    // One entry per large object of the generated location; above 0: the object is still there.
    const std::vector<int>& ProgressValues() const { return _progressValues; }
    // The camp has stood on this tile: the record stays when the van moves on.
    bool AlreadyUsed() const { return _alreadyUsed; }

    // changes
    // An index outside the entries changes nothing.
    void SetProgressValue(int index, int val);
    // `count` entries, all 1.
    const std::vector<int>& SetupProgressValues(int count);
    void UsingNow() { _alreadyUsed = true; }
    void SetResType(LocationResourceType value) { _locResType = value; }
    void SetTier(TileTier value) { _tier = value; }

    // save record
    ServerPlayerAdventureMapTileMapData Serialize() const override;
    void Deserialize(const ServerPlayerAdventureMapTileMapData& record, const SerializerParams& prms) override;

private:
    int _customLocationIndex = -1;
    engine::Vector2Int _pos;
    LocationResourceType _locResType = LocationResourceType::Neutral;
    TileTier _tier = TileTier::Tier1;
    int _seedValue = 0;
    std::vector<int> _progressValues;
    bool _alreadyUsed = false;
};

} // namespace game
