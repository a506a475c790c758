/*
 * Holds the player's progress on the adventure map and converts it to and from its save record.
 * Tiles live in one list of shared pointers and are looked up by position, while the tiles around
 * the player are kept as positions only and resolved against that list when asked for. Setup and
 * ResetForNextMap each clear a different part of the state.
 */
#include "data/records/AdventureMapData.h"

#include <algorithm>

#include "data/records/IMapTile.h"
#include "data/saves/RecordText.h"
#include "engine/scene/Transform.h"

namespace game {
namespace {

template <class T> bool ListHolds(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// --- the van --------------------------------------------------------------------------------

void AdventureMapData::SetMapPlayerPosRot(engine::Vector3 pos, engine::Vector3 rot) {
    _playerPos = pos;
    _playerRot = rot;
}

// Leaves the map index, chest count, first-setup flag and tiles alone; ResetForNextMap deals with
// those.
void AdventureMapData::Setup(const engine::Transform& mapPlayer, int vanState) {
    _playerPos = mapPlayer.position();
    _playerRot = mapPlayer.eulerAngles();
    _vanState = vanState;
    _visitedPoi.clear();
    _visitedEnemyPoi.clear();
    _bossPoi.clear();
    _doBattlesPoi.clear();
    _clearedFogOfWarPoints.clear();
}

// --- progress on the map --------------------------------------------------------------------

void AdventureMapData::AddVisitedPoi(const std::string& poiId, bool isEnemyPOI) {
    if (!ListHolds(_visitedPoi, poiId)) _visitedPoi.push_back(poiId);
    // Checked apart from the first list, so a point first visited as an ordinary one still joins
    // the enemy list on a later enemy visit.
    if (isEnemyPOI && !ListHolds(_visitedEnemyPoi, poiId)) _visitedEnemyPoi.push_back(poiId);
}

// True only when the index is new: adding 7 twice gives true, then false, and 7 is stored once.
bool AdventureMapData::AddClearedFogPoint(int pointIndex) {
    if (ListHolds(_clearedFogOfWarPoints, pointIndex)) return false;
    _clearedFogOfWarPoints.push_back(pointIndex);
    return true;
}

// The visited points, bosses, battles and the van's pose and state carry over to the next map.
void AdventureMapData::ResetForNextMap() {
    ++_mapIndex;
    _firstSetupCompleted = false;
    _collectedChestsCount = 0;
    _clearedFogOfWarPoints.clear();
    _tilesMapData.clear();
    _tilesMapDataAround.clear();
}

// --- tiles ----------------------------------------------------------------------------------

AdventureMapData::TilePtr AdventureMapData::FindTile(engine::Vector2Int pos) const {
    for (const TilePtr& tile : _tilesMapData) {
        if (tile->Pos() == pos) return tile;
    }
    return nullptr;
}

AdventureMapData::TilePtr AdventureMapData::GetTileMapDataFor(const IMapTile& mapTile) {
    // The caller shares the stored tile, so changes made through the pointer also reach the next
    // Serialize.
    if (TilePtr stored = FindTile(mapTile.MyIntPos())) return stored;
    auto tile = std::make_shared<TileMapData>(mapTile);
    _tilesMapData.push_back(tile);
    return tile;
}

std::vector<AdventureMapData::TilePtr> AdventureMapData::GetAroundTilesData() const {
    std::vector<TilePtr> tiles;
    for (engine::Vector2Int pos : _tilesMapDataAround) {
        // A position without a stored tile is skipped, so the result can be shorter than the
        // position list.
        if (TilePtr tile = FindTile(pos)) tiles.push_back(tile);
    }
    return tiles;
}

void AdventureMapData::SetAroundTilesData(const std::vector<TilePtr>& tiles) {
    _tilesMapDataAround.clear();
    // Drops unused tiles first, so old surroundings do not pile up. With A used and B unused in
    // store, passing B and C drops B, then adds it back with C, leaving A, B and C.
    std::erase_if(_tilesMapData, [](const TilePtr& tile) { return !tile->AlreadyUsed(); });
    for (const TilePtr& tile : tiles) {
        if (!tile) continue;
        _tilesMapDataAround.push_back(tile->Pos());
        // A used tile already stored at this position wins over the one passed in, which keeps its
        // progress.
        if (!FindTile(tile->Pos())) _tilesMapData.push_back(tile);
    }
}

void AdventureMapData::UpdateMapTileTier(engine::Vector2Int pos, TileTier tier) {
    // Does nothing when no tile is stored at the position.
    if (TilePtr tile = FindTile(pos)) tile->SetTier(tier);
}

// --- save record ----------------------------------------------------------------------------

ServerPlayerAdventureMap AdventureMapData::Serialize() const {
    ServerPlayerAdventureMap record;
    record.MapIndex = _mapIndex;
    record.VanState = _vanState;
    record.PlayerPos = VectorToRecordText(_playerPos);
    record.PlayerRot = VectorToRecordText(_playerRot);
    record.VisitedPoi = _visitedPoi;
    record.VisitedEnemyPoi = _visitedEnemyPoi;
    for (const BossData& boss : _bossPoi) record.BossPoi.push_back({boss.Id(), boss.Hp()});
    record.DoBattlesPoi = _doBattlesPoi;
    record.ClearedFogOfVarPoints = _clearedFogOfWarPoints;
    record.CollectedChestsCount = _collectedChestsCount;
    record.FirstSetupCompleted = _firstSetupCompleted;
    for (const TilePtr& tile : _tilesMapData) record.TilesMapData.push_back(tile->Serialize());
    // Positions are enough here, since the tiles themselves are saved in TilesMapData.
    for (engine::Vector2Int pos : _tilesMapDataAround) record.TilesMapDataAround.push_back(TileToRecordText(pos));
    return record;
}

void AdventureMapData::Deserialize(const ServerPlayerAdventureMap& record, const SerializerParams& prms) {
    _mapIndex = record.MapIndex;
    _vanState = record.VanState;
    _playerPos = RecordTextToVector(record.PlayerPos);
    _playerRot = RecordTextToVector(record.PlayerRot);
    _visitedPoi = record.VisitedPoi;
    _visitedEnemyPoi = record.VisitedEnemyPoi;
    _bossPoi.clear();
    for (const ServerPlayerAdventureMapBossInfo& boss : record.BossPoi) _bossPoi.emplace_back(boss);
    _doBattlesPoi = record.DoBattlesPoi;
    _clearedFogOfWarPoints = record.ClearedFogOfVarPoints;
    _collectedChestsCount = record.CollectedChestsCount;
    _firstSetupCompleted = record.FirstSetupCompleted;
    _tilesMapData.clear();
    for (const ServerPlayerAdventureMapTileMapData& tileRecord : record.TilesMapData) {
        // Loading makes new tile objects, so pointers handed out earlier no longer lead to the
        // stored tiles.
        auto tile = std::make_shared<TileMapData>();
        tile->Deserialize(tileRecord, prms);
        _tilesMapData.push_back(std::move(tile));
    }
    _tilesMapDataAround.clear();
    for (const std::string& text : record.TilesMapDataAround) _tilesMapDataAround.push_back(RecordTextToTile(text));
}

} // namespace game
