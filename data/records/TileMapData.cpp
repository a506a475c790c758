/*
 * Copies a map tile into a record, keeps its progress list and converts the record to and from its
 * save form. The seed is drawn only on construction from a tile; after that it travels through the
 * save unchanged.
 */
#include "data/records/TileMapData.h"

#include <limits>

#include "data/saves/RecordText.h"
#include "engine/core/Random.h"

namespace game {

TileMapData::TileMapData(const IMapTile& mapTile)
    : _customLocationIndex(mapTile.CustomLocationIndex()),
      _pos(mapTile.MyIntPos()),
      _locResType(mapTile.LocResType()),
      _tier(mapTile.Tier()),
      // Drawn from the shared generator as each record is made, so records made in one frame
      // still get seeds of their own.
      _seedValue(engine::Random::Shared().Range(0, std::numeric_limits<int>::max())) {}

void TileMapData::SetProgressValue(int index, int val) {
    // The list is empty until SetupProgressValues or Deserialize fills it, so earlier calls are
    // dropped here.
    if (index < 0 || index >= static_cast<int>(_progressValues.size())) return;
    _progressValues[index] = val;
}

const std::vector<int>& TileMapData::SetupProgressValues(int count) {
    // Replaces any earlier progress: 3 gives 1, 1, 1, while 0 or below gives an empty list.
    _progressValues.assign(count > 0 ? count : 0, 1);
    return _progressValues;
}

ServerPlayerAdventureMapTileMapData TileMapData::Serialize() const {
    ServerPlayerAdventureMapTileMapData record;
    record.Pos = TileToRecordText(_pos);
    // Saved as the enum's number, so renumbering its values would change what existing saves mean.
    record.LocResType = static_cast<int>(_locResType);
    record.Tier = static_cast<int>(_tier);
    record.SeedValue = _seedValue;
    record.ProgressValues = _progressValues;
    record.AlreadyUsed = _alreadyUsed;
    return record;
}

void TileMapData::Deserialize(const ServerPlayerAdventureMapTileMapData& record, const SerializerParams& /*prms*/) {
    _pos = RecordTextToTile(record.Pos);
    _locResType = static_cast<LocationResourceType>(record.LocResType);
    _tier = static_cast<TileTier>(record.Tier);
    _seedValue = record.SeedValue;
    _progressValues = record.ProgressValues;
    _alreadyUsed = record.AlreadyUsed;
}

} // namespace game
