#pragma once
#include <map>
#include <memory>
#include <vector>

#include "data/records/IMapTile.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "location/generator/IBigObjectsCreator.h"
#include "location/generator/ILocationGenerator2.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class BuildingSystem;
class IGameData;
class IPlayerData;
class LocationGeneration2Profile;

// Which creator makes the big objects of the tiles of these types.
struct BigObjectCreatorScheme {
    std::vector<LocationResourceType> ResTypes;
    engine::Ref<IBigObjectsCreator> ObjectsCreator;
    void Reflect(engine::Fields& f);
};

// Builds the camp location around the van's map tile: a square grid of 18 by 18 rectangles over
// a terrain drawn at random, one rectangle per tile of the camp's area, small objects scattered
// anew over every rectangle and each tile's big objects (resources, animals, buildings) laid out
// from the tile's seed. Nothing is put where a building or a character stands.
class LocationGenerator2 : public engine::Component, public ILocationGenerator2 {
public:
    static constexpr float INIT_TERRAIN_SIZE = 60.f;
    static constexpr float kRectSize = 18.f;
    // The room a small object takes around its position.
    static constexpr float kTinyObjectRadius = 0.5f;
    // Seen on every rectangle: the room a character takes.
    static constexpr float kCharacterRadius = 1.f;

    // ILocationGenerator2: with no tiles at all every rectangle is neutral ground.
    void GenerateNow(std::vector<std::shared_ptr<TileMapData>> tilesInRadius, engine::Vector3 centerPos) override;

    // the last generation
    int Radius() const { return _radius; }
    // Grid key (column, row) -> its rectangle; x is world x, y is world z.
    const std::map<std::pair<int, int>, engine::Rect>& TileRects() const { return _tileRectsOnTerrain; }
    // The keys the tiles took, in the order they were first taken.
    const std::vector<std::pair<int, int>>& TakenKeys() const { return _takenKeys; }
    std::shared_ptr<TileMapData> TileAt(std::pair<int, int> key) const;
    const std::vector<engine::GameObject*>& TinyObjects() const { return tinyObjects; }
    engine::Transform* TinyObjectsRoot() const { return tinyObjectsRoot.Get(); }
    engine::Transform* BigObjectsRoot() const { return bigObjectsRoot.Get(); }

    // The grid key of a tile (its position in tenths) around a centre (the van's map position).
    static std::pair<int, int> KeyOfTile(engine::Vector2Int tilePos, engine::Vector3 centerPos, int radius);
    // Nearest integer, halves to the even neighbour.
    static int RoundHalfToEven(float value);

    // services and scene parts; tests hand their own
    void SetServices(const IGameData* gameData, IPlayerData* playerData);
    void SetRoots(engine::Transform* tinyRoot, engine::Transform* bigRoot);
    void SetCreators(std::vector<BigObjectCreatorScheme> creators) { bigObjCreators = std::move(creators); }
    void SetBuildingSystem(BuildingSystem* grid);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    int CampRadius() const;
    void SetupTerrain();
    void AssignTiles();
    void CreateTinyObjects(engine::Rect rect, LocationResourceType type);
    bool CreateBigObjects();
    void CoverWithPathGraph() const;
    // No building's, custom object's or character's place.
    bool IsPlaceFree(engine::Vector3 position, float radius) const;
    void CollectOccupants();

    const IGameData* _gameData = nullptr;
    IPlayerData* _playerData = nullptr;
    bool _servicesGiven = false;

    engine::Ref<engine::Transform> minPosTr;
    engine::Ref<engine::Transform> maxPosTr;
    std::vector<engine::Ref<engine::Transform>> terrainsSources;
    engine::Ref<engine::Transform> tinyObjectsRoot;
    engine::Ref<engine::Transform> bigObjectsRoot;
    std::vector<BigObjectCreatorScheme> bigObjCreators;
    engine::Ref<BuildingSystem> _buildingSystem;   // the camp's grid when none is named

    std::map<std::pair<int, int>, engine::Rect> _tileRectsOnTerrain;
    engine::Vector3 _centerPos;
    int _radius = 0;
    std::vector<std::shared_ptr<TileMapData>> _tilesInRadius;
    std::vector<std::pair<int, int>> _takenKeys;
    std::map<std::pair<int, int>, std::shared_ptr<TileMapData>> dictTinyObjTilesFromRadius;
    std::vector<std::pair<int, int>> dictTinyObjRectsOtherNeutral;
    std::vector<engine::GameObject*> tinyObjects;
    std::vector<engine::Vector3> _characterPositions;   // read once per generation
};

} // namespace game
