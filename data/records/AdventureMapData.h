#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/records/BossData.h"
#include "data/records/TileMapData.h"
#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerAdventureMap.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace game {

class IMapTile;

// What the profile remembers of the adventure map between visits and runs: the current map,
// where the van stands and its state, the points visited and fought at, the bosses' hit points,
// the cleared fog, the chests, and the records of the tiles around the van, from which the camp
// location around it is generated again.
class AdventureMapData : public ISerializer<ServerPlayerAdventureMap> {
public:
    using TilePtr = std::shared_ptr<TileMapData>;

    // read side
    int MapIndex() const { return _mapIndex; }
    int VanState() const { return _vanState; }
    engine::Vector3 PlayerPos() const { return _playerPos; }
    engine::Vector3 PlayerRot() const { return _playerRot; }   // Euler angles in degrees
    int CollectedChestsCount() const { return _collectedChestsCount; }
    bool FirstSetupCompleted() const { return _firstSetupCompleted; }
    // The lists themselves; each id or index stands once, in the order it came.
    std::vector<std::string>& VisitedPoi() { return _visitedPoi; }
    std::vector<std::string>& VisitedEnemyPoi() { return _visitedEnemyPoi; }
    std::vector<std::string>& DoBattlesPoi() { return _doBattlesPoi; }
    std::vector<BossData>& BossPoi() { return _bossPoi; }
    std::vector<int>& ClearedFogOfWarPoints() { return _clearedFogOfWarPoints; }
    const std::vector<std::string>& VisitedPoi() const { return _visitedPoi; }
    const std::vector<std::string>& VisitedEnemyPoi() const { return _visitedEnemyPoi; }
    const std::vector<std::string>& DoBattlesPoi() const { return _doBattlesPoi; }
    const std::vector<BossData>& BossPoi() const { return _bossPoi; }
    const std::vector<int>& ClearedFogOfWarPoints() const { return _clearedFogOfWarPoints; }
    // Copies of the lists (the records in them are the live ones).
    std::vector<TilePtr> TilesMapData() const { return _tilesMapData; }
    std::vector<engine::Vector2Int> TilesMapDataAround() const { return _tilesMapDataAround; }

    // the van
    void SetVanState(int vanState) { _vanState = vanState; }
    void SetMapPlayerPosRot(engine::Vector3 pos, engine::Vector3 rot);
    // Takes the map player's world place and rotation (each angle in 0..360) and the van state,
    // and starts the visit and fog lists empty.
    void Setup(const engine::Transform& mapPlayer, int vanState);

    // progress on the map
    // Each id is added once; an enemy point goes to both visit lists.
    void AddVisitedPoi(const std::string& poiId, bool isEnemyPOI);
    // False when the point was cleared before.
    bool AddClearedFogPoint(int pointIndex);
    void IncrementCollectedChestsCount(int addition) { _collectedChestsCount += addition; }
    void FirstSetupComplete() { _firstSetupCompleted = true; }
    // On to the next map: its index, no chests, fog or tiles yet; the visit lists stay (point ids
    // are unique across maps), and so do the van's state and place.
    void ResetForNextMap();

    // tiles
    // The stored record at the tile's position, or a new one made from the tile and stored.
    TilePtr GetTileMapDataFor(const IMapTile& mapTile);
    // The first stored record at each position around the van, in order; positions without one
    // are skipped.
    std::vector<TilePtr> GetAroundTilesData() const;
    // The van stopped: records not used by the camp are dropped, the given ones stored (unless
    // a record at that position is already there), and their positions become the around list.
    void SetAroundTilesData(const std::vector<TilePtr>& tiles);
    // The first stored record at pos gets the tier; none: nothing.
    void UpdateMapTileTier(engine::Vector2Int pos, TileTier tier);
    // The first stored record at pos, or null.
    TilePtr FindTile(engine::Vector2Int pos) const;

    // save record
    ServerPlayerAdventureMap Serialize() const override;
    void Deserialize(const ServerPlayerAdventureMap& record, const SerializerParams& prms) override;

private:

    int _mapIndex = 0;
    int _vanState = 0;
    engine::Vector3 _playerPos;
    engine::Vector3 _playerRot;
    std::vector<std::string> _visitedPoi;
    std::vector<std::string> _visitedEnemyPoi;
    std::vector<std::string> _doBattlesPoi;
    std::vector<BossData> _bossPoi;
    std::vector<int> _clearedFogOfWarPoints;
    int _collectedChestsCount = 0;
    std::vector<TilePtr> _tilesMapData;
    std::vector<engine::Vector2Int> _tilesMapDataAround;
    bool _firstSetupCompleted = false;
};

} // namespace game
