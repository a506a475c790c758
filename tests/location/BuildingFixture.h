#pragma once
// A camp for building tests: design data with buildings of several footprints, the placement grid
// of the shipped camp (26 x 26 cells of one unit, cell (0, 0) at the origin) with its tile maps,
// and buildings made from small templates whose looks have two coloured parts.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "data/items/BuildingProfile.h"
#include "data/items/GameData.h"
#include "data/items/GameDataTables.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/render/Grid.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TileMap.h"
#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/ResourceView.h"

namespace buildingtest {

inline constexpr const char* kStorage = "id-building-storage";
inline constexpr const char* kHut = "id-building-hut";       // 4 x 4
inline constexpr const char* kShed = "id-building-shed";     // 3 x 1 cells wide, 4 deep
inline constexpr const char* kKiosk = "id-building-kiosk";   // 3 x 3, not the storage
inline constexpr const char* kBench = "id-building-workbench";   // 2 x 2, whole footprint
inline constexpr const char* kTent = "id-building-tent";     // 2 x 2, heals

inline constexpr engine::Color kBodyColor{0.5f, 0.3f, 0.1f, 1.f};
inline constexpr engine::Color kRoofColor{0.3f, 0.2f, 0.1f, 1.f};

inline std::unique_ptr<game::BuildingProfile> Profile(std::string id, engine::Vector3Int size, int levels, bool upgradable = true) {
    auto profile = std::make_unique<game::BuildingProfile>();
    profile->SetId(id);
    profile->SetName("text-id-building-" + id + "-name");
    profile->SetSize(size);
    profile->SetIsUpgradableBuilding(upgradable);
    profile->SetBuildingLevels(std::vector<game::BuildingProfile::BuildingLevel>(static_cast<size_t>(levels)));
    return profile;
}

inline game::GameDataTables Tables() {
    game::GameDataTables tables;
    tables.buildings.push_back(Profile(kStorage, {3, 1, 3}, 3));
    tables.buildings.push_back(Profile(kHut, {4, 1, 4}, 2));
    tables.buildings.push_back(Profile(kShed, {3, 1, 4}, 1, false));
    tables.buildings.push_back(Profile(kKiosk, {3, 1, 3}, 2));
    tables.buildings.push_back(Profile(kBench, {2, 1, 2}, 2));
    tables.buildings.push_back(Profile(kTent, {2, 1, 2}, 2));
    return tables;
}

// A building template of that profile and footprint: a hit collider a little inside its
// footprint, one look per level (a craft point, then two coloured parts), a construction site,
// particles, a working look and a footprint-cell template. `extra` adds components to its root,
// `viewFields` fields to its building view (each starting with a comma).
inline std::string BuildingTemplate(const std::string& name, const std::string& profile, int sx, int sz, int levels,
                                    const std::string& extra = {}, const std::string& viewFields = {}) {
    std::string looks, refs;
    for (int level = 0; level < levels; ++level) {
        const std::string id = "level" + std::to_string(level);
        refs += (level ? ", " : "") + std::string("\"#") + id + "\"";
        looks += (level ? ",\n" : "") + std::string(R"({"name": "Level_)") + std::to_string(level) + R"(", "id": ")" + id + R"(")" +
                 (level ? R"(, "active": false)" : "") + R"(, "children": [
                {"name": "CraftPoint", "transform": {"position": [0, 0, -3]}},
                {"name": "Renderers", "children": [
                    {"name": "Body", "components": {"MeshRenderer": {"color": [0.5, 0.3, 0.1, 1]}}},
                    {"name": "Roof", "components": {"MeshRenderer": {"color": [0.3, 0.2, 0.1, 1]}}}]}]})";
    }
    const std::string size = std::to_string(sx - 0.1) + ", 1, " + std::to_string(sz - 0.1);
    return R"({"name": ")" + name + R"(", "components": [
        {"class": "BoxCollider", "size": [)" + size + R"(], "center": [0, 0.5, 0]},
        {"class": "BuildingView", "_buildingProfile": ")" + profile + R"(", "_upgradeLevels": [)" + refs + R"(],
         "_hitCollider": "#root", "_buildingProcessCollider": "#siteCollider", "_buildingActionObject": "#action",
         "_buildingProcessObject": "#site", "_buildingProcessVfx": "#vfx", "_craftPoint": "#craftPoint", "_buildPoint": "#buildPoint")" +
           viewFields + "}" + extra + R"(],
        "children": [
            {"name": "Levels", "children": [)" + looks + R"(]},
            {"name": "CraftPoint", "id": "craftPoint", "transform": {"position": [0, 0, -4]}},
            {"name": "BuildPoint", "id": "buildPoint", "transform": {"position": [1, 0, -4]}},
            {"name": "Action", "id": "action", "active": false},
            {"name": "Site", "id": "site", "active": false},
            {"name": "SiteCollider", "id": "siteCollider", "components": {"BoxCollider": {"enabled": false}}},
            {"name": "Vfx", "id": "vfx", "active": false, "components": {"ParticleSystem": {"playOnAwake": false}}},
            {"name": "PlaceableCell", "active": false,
             "components": {"BoxCollider": {"size": [0.8, 1, 0.8], "center": [0, 0.5, 0], "isTrigger": true}, "PlaceableCell": {}}}
        ]})";
}

// The grid and the building templates of a camp, in a given world with given design data.
struct Camp {
    testsupport::TestWorld& world;
    game::IGameData* gameData = nullptr;
    game::BuildingSystem* grid = nullptr;
    engine::TileMap* tiles = nullptr;
    std::vector<std::shared_ptr<const engine::TemplateAsset>> templates;

    Camp(testsupport::TestWorld& w, game::IGameData* data) : world(w), gameData(data) {
        // The shipped camp's grid, its zone left out.
        templates.push_back(engine::TemplateAsset::Parse(R"({"name": "BuildingSystem", "id": "grid",
            "components": {"Grid": {}, "BuildingSystem": {"_gridLayout": "#grid", "_mainTilemap": "#tiles"}},
            "children": [{"name": "PlacementTiles", "id": "tiles", "transform": {"rotation": [90, 0, 0]}, "components": {"TileMap": {}}}]})",
                                                         "Test/Grid", "Grid.json"));
        engine::GameObject* gridObject = engine::Instantiate(*templates.back());
        grid = gridObject->GetComponent<game::BuildingSystem>();
        tiles = gridObject->GetComponentInChildren<engine::TileMap>();
    }

    // A building of that template at a place and turn, standing built once it starts (its cells
    // are registered five frames later). `id` empty: the id of its scene path.
    game::BuildingView* Make(const std::string& name, const std::string& profile, int sx, int sz, engine::Vector3 at,
                             float turn = 0.f, int levels = 1, const std::string& extra = {}, const std::string& id = {},
                             const std::string& viewFields = {}) {
        templates.push_back(engine::TemplateAsset::Parse(BuildingTemplate(name, profile, sx, sz, levels, extra, viewFields),
                                                         "Test/" + name, name + ".json"));
        engine::Placement placement;
        placement.position = at;
        placement.rotation = engine::Quaternion::Euler(0.f, turn, 0.f);
        auto* view = engine::Instantiate(*templates.back(), placement)->GetComponent<game::BuildingView>();
        view->SetServices(gameData);
        if (!id.empty()) view->Setup(view->Level(), true, id);
        return view;
    }

    // A resource standing at a place: a tree blocks a ghost, a cleanable bush does not.
    game::ResourceView* Resource(const std::string& name, engine::Vector3 at, bool cleanable) {
        const std::string text = R"({"name": ")" + name + R"(", "components": {"BoxCollider": {"size": [0.6, 1, 0.6], "center": [0, 0.5, 0]},
            "ResourceView": {"_isCleanableResource": )" + (cleanable ? std::string("true") : std::string("false")) +
                                 R"(, "_visual": "#visual"}}, "children": [{"name": "Visual", "id": "visual"}]})";
        templates.push_back(engine::TemplateAsset::Parse(text, "Test/" + name, name + ".json"));
        engine::Placement placement;
        placement.position = at;
        return engine::Instantiate(*templates.back(), placement)->GetComponent<game::ResourceView>();
    }

    std::vector<engine::Vector2Int> Occupied(const game::BuildingView& view) const { return grid->CellsOf(view.gameObject()); }
};

// A camp of its own: a fresh world, the design data above, the grid.
struct CampWorld {
    engine::ScopedAssetRoot assets{BRAMBLEHOLT_ASSETS_DIR};
    testsupport::TestWorld world;
    game::GameData* gameData = nullptr;
    std::unique_ptr<Camp> camp;

    explicit CampWorld(game::GameDataTables tables = Tables()) {
        gameData = &world.CreateWith<game::GameData>("GameData");
        gameData->SetTables(std::move(tables));
        camp = std::make_unique<Camp>(world, gameData);
        world.Step();
    }
    ~CampWorld() { engine::Assets::ClearCache(); }
};

} // namespace buildingtest
