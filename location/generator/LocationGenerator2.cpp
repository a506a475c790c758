/*
 * Lays out the camp's ground as a square of rectangles and fills it from the map tiles near the
 * van. GenerateNow drives the work: it computes the rectangles, sets the terrain, gives tiles
 * their keys, notes where characters stand, scatters small objects, lets the creators add big ones
 * and finally widens the path graph. Rectangles and tiles are both looked up by the grid key
 * (column, row). The order matters because later steps read what earlier ones stored. IsPlaceFree
 * serves both kinds of object and reaches the creators as a callback.
 */
#include "location/generator/LocationGenerator2.h"

#include <algorithm>
#include <cmath>

#include "characters/CharacterView.h"
#include "core/GameContextRoot.h"
#include "core/MessageBase.h"
#include "core/SceneObjectHelper.h"
#include "data/items/IGameData.h"
#include "data/items/LocationGeneration2Profile.h"
#include "data/records/GDM_Van.h"
#include "data/records/TileMapData.h"
#include "data/records/VanData.h"
#include "data/saves/IPlayerData.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/PathfindingSystem.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"
#include "location/ResourceView.h"

namespace game {

namespace {

// Small objects: groups of 2 to 3 around free centres.
constexpr float kTinyGroupRadius = 2.f;
constexpr float kTinyDistanceInGroup = 1.7f;
constexpr int kTinyGroupMin = 2;
constexpr int kTinyGroupMax = 3;
// Gives scale 1 at a radius of 3: the 60-unit terrain then lies under 54 units of rectangles, with
// 3 to spare on each side.
constexpr float kTerrainScalePerRect = 0.33333334f;

// Gathers the children before destroying any, because destruction changes the list that the index
// walks.
void DestroyChildrenNow(engine::Transform& root) {
    std::vector<engine::GameObject*> children;
    for (size_t i = 0; i < root.childCount(); ++i) children.push_back(&root.GetChild(i)->gameObject());
    for (engine::GameObject* child : children) child->scene().DestroyNow(*child);
}

} // namespace

void BigObjectCreatorScheme::Reflect(engine::Fields& f) {
    f("ResTypes", ResTypes);
    f("ObjectsCreator", ObjectsCreator);
}

// The flag goes up even for null pointers, so Inject will not replace what was handed in. With
// null game data a generation still sets up a 3 by 3 grid and its terrain, but places no objects.
void LocationGenerator2::SetServices(const IGameData* gameData, IPlayerData* playerData) {
    _gameData = gameData;
    _playerData = playerData;
    _servicesGiven = true;
}

void LocationGenerator2::SetRoots(engine::Transform* tinyRoot, engine::Transform* bigRoot) {
    tinyObjectsRoot = tinyRoot;
    bigObjectsRoot = bigRoot;
}

// Null sends IsPlaceFree back to BuildingSystem::current().
void LocationGenerator2::SetBuildingSystem(BuildingSystem* grid) { _buildingSystem = grid; }

// Runs at the start of each generation. Without a context root, or with a service not bound, the
// pointer keeps its earlier value, so its users still have to test for null.
void LocationGenerator2::Inject() {
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IGameData>()) _gameData = services.Resolve<IGameData>();
    if (services.IsBound<IPlayerData>()) _playerData = services.Resolve<IPlayerData>();
}

int LocationGenerator2::RoundHalfToEven(float value) {
    const float lower = std::floor(value);
    const float diff = value - lower;
    if (diff < 0.5f) return static_cast<int>(lower);
    if (diff > 0.5f) return static_cast<int>(lower) + 1;
    const int l = static_cast<int>(lower);
    return l % 2 == 0 ? l : l + 1;
}

// Turns a tile's offset from the centre into whole columns and rows. With radius 3 and the centre
// at the origin, tile (5, 5) is 0.5 off on both axes: length 0.71 at 45 degrees, turned to 90, so
// u = 1, v = 0 and the key is (2, 1), beside the middle (1, 1). Tile (10, 0) gives 0.71 for both u
// and v, which round to 1: the corner (2, 2).
std::pair<int, int> LocationGenerator2::KeyOfTile(engine::Vector2Int tilePos, engine::Vector3 centerPos, int radius) {
    const int h = radius / 2;
    // The centre is cut to whole tenths, toward zero, before subtracting: 1.27 becomes 12, so a
    // tile at 15 is 0.3 away.
    const float dx = static_cast<float>(tilePos.x - static_cast<int>(centerPos.x * 10.f)) / 10.f;
    const float dz = static_cast<float>(tilePos.y - static_cast<int>(centerPos.z * 10.f)) / 10.f;
    // The map's cells are diamonds to the camp's squares: the offset turns by 45 degrees.
    const float angle = std::atan2(dz, dx) + 0.7853982f;
    const float length = std::sqrt(dx * dx + dz * dz);
    const int u = RoundHalfToEven(std::sin(angle) * length);
    const int v = RoundHalfToEven(std::cos(angle) * length);
    // Tiles too far out are pulled to the edge, so the key always has a rectangle; the price is
    // that two tiles can share one key.
    return {std::clamp(u + h, 0, radius - 1), std::clamp(v + h, 0, radius - 1)};
}

// The count of rectangles along one side, always odd so that the van's tile has a middle
// rectangle: 1 cell gives 3, 2 cells give 5, 0 cells give 1. Without game data or level rows it
// falls back to 1 cell.
int LocationGenerator2::CampRadius() const {
    int cells = 1;
    const GDM_Van* van = _gameData ? _gameData->GetModule<GDM_Van>() : nullptr;
    if (van && !van->LevelParameters().empty()) {
        // A level past the table (a newer save, a shorter table) takes the last row.
        const int rows = static_cast<int>(van->LevelParameters().size());
        const int level = std::clamp(_playerData ? _playerData->VanData().Level() : 0, 0, rows - 1);
        cells = std::max(van->LevelParameters()[static_cast<size_t>(level)].ConsideAdvMapCellsRadiusForCamp.x, 0);
    }
    return 2 * cells + 1;
}

std::shared_ptr<TileMapData> LocationGenerator2::TileAt(std::pair<int, int> key) const {
    auto it = dictTinyObjTilesFromRadius.find(key);
    return it == dictTinyObjTilesFromRadius.end() ? nullptr : it->second;
}

void LocationGenerator2::GenerateNow(std::vector<std::shared_ptr<TileMapData>> tilesInRadius, engine::Vector3 centerPos) {
    Inject();
    _tilesInRadius = std::move(tilesInRadius);
    // AssignTiles and the loops below dereference tiles without a test, so nulls have to go here.
    _tilesInRadius.erase(std::remove(_tilesInRadius.begin(), _tilesInRadius.end(), nullptr), _tilesInRadius.end());
    _centerPos = centerPos;
    _radius = CampRadius();
    const int h = _radius / 2;

    _tileRectsOnTerrain.clear();
    for (int i = 0; i < _radius; ++i) {
        for (int j = 0; j < _radius; ++j) {
            // Centres the middle rectangle on the world origin. With radius 3, columns start at x
            // = -27, -9 and 9, while rows run downward from z = 9 to -27, so row 0 has the highest
            // z.
            _tileRectsOnTerrain[{j, i}] = engine::Rect(-9.f - kRectSize * static_cast<float>(h) + kRectSize * static_cast<float>(j),
                                                       kRectSize * static_cast<float>(h) - 9.f - kRectSize * static_cast<float>(i),
                                                       kRectSize, kRectSize);
        }
    }
    SetupTerrain();
    AssignTiles();
    CollectOccupants();

    // Small objects: the last location's go at once, so the new ones can be counted.
    if (engine::Transform* root = tinyObjectsRoot.Get()) {
        DestroyChildrenNow(*root);
    }
    // The list holds plain pointers to objects just destroyed, so it must be emptied before
    // anything reads it.
    tinyObjects.clear();
    // Small objects come before big ones, because the creators receive this list to clear what
    // lies under a new big object.
    for (const auto& key : _takenKeys) CreateTinyObjects(_tileRectsOnTerrain[key], TileAt(key)->LocResType());
    for (const auto& key : dictTinyObjRectsOtherNeutral) CreateTinyObjects(_tileRectsOnTerrain[key], LocationResourceType::Neutral);

    if (CreateBigObjects()) {
        engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    }
    CoverWithPathGraph();
}

// Switches off every source, then turns on one picked at random, rotated by a random quarter turn.
// The two corner markers are set even when there is no terrain.
void LocationGenerator2::SetupTerrain() {
    std::vector<engine::Transform*> terrains;
    for (const auto& terrain : terrainsSources) {
        if (!terrain) continue;
        terrain->gameObject().SetActive(false);
        terrains.push_back(terrain.Get());
    }
    const float s = static_cast<float>(_radius) * kTerrainScalePerRect;
    if (!terrains.empty()) {
        engine::Random& random = engine::Random::Shared();
        engine::Transform* terrain = terrains[static_cast<size_t>(random.Range(0, static_cast<int>(terrains.size())))];
        const int quarter = random.Range(0, 4);
        terrain->SetLocalRotation(engine::Quaternion::Euler({0.f, 90.f * static_cast<float>(quarter), 0.f}));
        terrain->SetLocalScale({s, 1.f, s});
        terrain->gameObject().SetActive(true);
    }
    const float half = INIT_TERRAIN_SIZE / 2.f * s;
    // Insets the corners from the terrain's edge, by 5 in x and 9 in z: radius 3 gives a half size
    // of 30 and corners at 25 and 21.
    if (minPosTr) minPosTr->SetPosition({-half + 5.f, 0.f, -half + 9.f});
    if (maxPosTr) maxPosTr->SetPosition({half - 5.f, 0.f, half - 9.f});
}

// Splits the grid in two: keys with a tile and the rest, which become neutral ground. With radius
// 3 and four distinct keys taken, five are left neutral.
void LocationGenerator2::AssignTiles() {
    _takenKeys.clear();
    dictTinyObjTilesFromRadius.clear();
    dictTinyObjRectsOtherNeutral.clear();
    for (const auto& tile : _tilesInRadius) {
        const auto key = KeyOfTile(tile->Pos(), _centerPos, _radius);
        // A later tile on the same key owns it; the key keeps its first place in the order.
        if (!dictTinyObjTilesFromRadius.count(key)) _takenKeys.push_back(key);
        dictTinyObjTilesFromRadius[key] = tile;
    }
    for (int i = 0; i < _radius; ++i) {
        for (int j = 0; j < _radius; ++j) {
            if (!dictTinyObjTilesFromRadius.count({j, i})) dictTinyObjRectsOtherNeutral.emplace_back(j, i);
        }
    }
}

// Scatters small objects of one type over a rectangle. The number drawn is an upper aim: positions
// with no entry, no prefab or no free place are dropped and not retried.
void LocationGenerator2::CreateTinyObjects(engine::Rect rect, LocationResourceType type) {
    if (!_gameData) return;
    const TinyObjectsTileInfo* scheme = _gameData->LocGen2Profile().TinySchemeFor(type);
    engine::Transform* root = tinyObjectsRoot.Get();
    if (!scheme || !root) return;
    engine::Random& random = engine::Random::Shared();
    const engine::Vector2Int range = _gameData->LocGen2Profile().TinyObjectCountRange;
    const int count = random.Range(range.x, range.y);
    const auto positions = SceneObjectHelper::GeneratePoissonStylePositions(rect, count, kTinyGroupRadius, kTinyDistanceInGroup,
                                                                           kTinyGroupMin, kTinyGroupMax, random);
    for (const engine::Vector3& at : positions) {
        const TinyObjectData* entry = scheme->GetDataForProbability(random.value());
        if (!entry || entry->Prefabs.empty()) continue;
        const engine::TemplateRef& prefab =
            entry->Prefabs[static_cast<size_t>(random.Range(0, static_cast<int>(entry->Prefabs.size())))];
        // Drawn before the place test, so a blocked position uses up as many of this loop's random
        // draws as a free one.
        const float yaw = random.Range(0.f, 360.f);
        if (!IsPlaceFree(at, kTinyObjectRadius)) continue;
        engine::GameObject* made =
            engine::Instantiate(prefab.Load(), engine::Placement{&root->gameObject(), at, engine::Quaternion::Euler({0.f, yaw, 0.f})});
        if (!made) continue;
        // Scattered anew on every visit: nothing of it is remembered as taken.
        if (auto* resource = made->GetComponent<ResourceView>()) resource->SetRenewable(true);
        tinyObjects.push_back(made);
    }
}

bool LocationGenerator2::CreateBigObjects() {
    engine::Transform* root = bigObjectsRoot.Get();
    if (!root) return false;
    // The last location's go at once. Their tiles keep their progress: only taking an object
    // marks it taken.
    DestroyChildrenNow(*root);
    // Tested only after the clearing, so old big objects go even when no new ones can be made.
    if (!_gameData) return false;
    const PlaceFreeTest isFree = [this](engine::Vector3 at, float radius) { return IsPlaceFree(at, radius); };
    bool changed = false;
    for (const auto& key : _takenKeys) {
        const std::shared_ptr<TileMapData> tile = TileAt(key);
        const LocationResourceType type = tile->LocResType();
        IBigObjectsCreator* creator = nullptr;
        // The first scheme that lists the type and has a creator wins, so the order of
        // bigObjCreators matters when types overlap.
        for (const BigObjectCreatorScheme& scheme : bigObjCreators) {
            if (scheme.ObjectsCreator && std::find(scheme.ResTypes.begin(), scheme.ResTypes.end(), type) != scheme.ResTypes.end()) {
                creator = scheme.ObjectsCreator.Get();
                break;
            }
        }
        if (!creator) {
            engine::Log::Error("Cannot find creator scheme for tile: " + std::string(engine::EnumName(type)));
            continue;
        }
        const BigObjectsTileInfo* info = _gameData->LocGen2Profile().BigSchemeFor(type);
        if (!info) {
            engine::Log::Error("Cannot find big info data for tile: " + std::string(engine::EnumName(type)));
            continue;
        }
        // The call stands left of the || on purpose: the other way round, the first changed tile
        // would stop the creators of all later tiles from running.
        changed = creator->CreateBigObjects(_tileRectsOnTerrain[key], *tile, *info, *root, tinyObjects, isFree) || changed;
    }
    return changed;
}

// Takes a snapshot of the positions, so the many place tests of one generation need no scene
// search; a character that moves afterwards is not followed.
void LocationGenerator2::CollectOccupants() {
    _characterPositions.clear();
    for (CharacterView* character : scene().FindAll<CharacterView>(false)) {
        _characterPositions.push_back(character->transform().position());
    }
}

// Objects placed earlier in the same generation block a place only if they occupy cells of the
// building grid.
bool LocationGenerator2::IsPlaceFree(engine::Vector3 position, float radius) const {
    for (const engine::Vector3& character : _characterPositions) {
        const float dx = character.x - position.x, dz = character.z - position.z;
        const float room = radius + kCharacterRadius;
        // Compares squares to avoid a root. A small object needs 0.5 + 1 = 1.5 units, so a squared
        // distance under 2.25 blocks it and exactly 2.25 does not.
        if (dx * dx + dz * dz < room * room) return false;
    }
    BuildingSystem* grid = _buildingSystem ? _buildingSystem.Get() : BuildingSystem::current();
    if (!grid) return true;
    // Tests every cell touched by the square around the position, so an occupied cell at a corner
    // blocks it even when it lies outside the circle.
    const engine::Vector2Int from = grid->Cell({position.x - radius, 0.f, position.z - radius});
    const engine::Vector2Int to = grid->Cell({position.x + radius, 0.f, position.z + radius});
    for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
        for (int z = std::min(from.y, to.y); z <= std::max(from.y, to.y); ++z) {
            // Outside the grid the cells are marked only to stop buildings: the ground is free.
            if (grid->IsInsideGrid({x, z}) && grid->IsCellOccupied({x, z})) return false;
        }
    }
    return true;
}

void LocationGenerator2::CoverWithPathGraph() const {
    // The camp's walkable ground must reach the generated location's edges, or its animals and
    // the characters could not walk out there.
    engine::PathfindingSystem& paths = engine::PathfindingSystem::Current();
    // The outer edge of the rectangles: radius 3 gives 9 + 18 = 27.
    const float half = 9.f + kRectSize * static_cast<float>(_radius / 2);
    engine::GridGraphConfig config;
    config.cellSize = 0.5f;
    float minX = -half, minZ = -half, maxX = half, maxZ = half;
    if (engine::GridGraph* graph = paths.HasGraph(0) ? paths.GetGraph(0) : nullptr) {
        config = graph->config();
        const float oldMaxX = config.origin.x + config.cellSize * static_cast<float>(config.width);
        const float oldMaxZ = config.origin.z + config.cellSize * static_cast<float>(config.depth);
        // A graph that already covers the area is left untouched.
        if (config.origin.x <= minX && config.origin.z <= minZ && oldMaxX >= maxX && oldMaxZ >= maxZ) return;
        // The graph only grows: the new bounds enclose both the old graph and the location, so
        // ground that was covered before stays covered.
        minX = std::min(minX, config.origin.x);
        minZ = std::min(minZ, config.origin.z);
        maxX = std::max(maxX, oldMaxX);
        maxZ = std::max(maxZ, oldMaxZ);
    }
    config.origin = {minX, config.origin.y, minZ};
    // Rounds up so the last cell reaches the edge: from -27 to 27 with cells of 0.5 makes 108.
    config.width = static_cast<int>(std::ceil((maxX - minX) / config.cellSize));
    config.depth = static_cast<int>(std::ceil((maxZ - minZ) / config.cellSize));
    paths.SetGraph(0, config);
}

void LocationGenerator2::Reflect(engine::Fields& f) {
    f("minPosTr", minPosTr);
    f("maxPosTr", maxPosTr);
    f("terrainsSources", terrainsSources);
    f("tinyObjectsRoot", tinyObjectsRoot);
    f("bigObjectsRoot", bigObjectsRoot);
    f("bigObjCreators", bigObjCreators);
    f("_buildingSystem", _buildingSystem);
}

} // namespace game
