#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/TileMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Grid;
class Transform;
} // namespace engine

namespace game {

class BuildingView;
class IGameController;
class IPlaceableObject;
class IPlayerLogic;
class PlaceableObject;

// The camp's placement grid: square cells over the camp floor, the cells that buildings and big
// camp objects stand on, and the placement of one building at a time (a new one from the build
// flow, or one the player moves), with green and red tiles under its ghost.
class BuildingSystem : public engine::Component {
public:
    // A block of cells: `start` is the first (lowest) cell, then sizeX columns by sizeZ rows.
    struct CellArea {
        engine::Vector2Int start;
        int sizeX = 0;
        int sizeZ = 0;
    };
    // The tiles of a box of a tile map, as GetTilesBlock reads them.
    struct TileArea {
        engine::Vector3Int position;
        engine::Vector3Int size;
    };

    static constexpr int kDefaultGridSizeMin = -13;
    static constexpr int kDefaultGridSizeMax = 12;
    // Everything around the grid out to this square is taken, so no search wanders off.
    static constexpr int kBorderMin = -30;
    static constexpr int kBorderMax = 29;
    // The free-space search gives up after handling this many blocked cells.
    static constexpr int kSearchLimit = 80001;
    // Cells register a few frames after the call, once the object stands where it will stay.
    static constexpr int kBuildingCellsDelayFrames = 5;
    static constexpr int kCustomObjectCellsDelayFrames = 8;
    // Storage and workbench take their whole footprint; others leave a ring of one cell free.
    static constexpr std::string_view kFullFootprintBuildings[] = {"id-building-storage", "id-building-workbench"};

    // The camp's one grid (set when it is created); null when the scene has none.
    static BuildingSystem* current();

    // placement of a new building: its ghost is the building's own PlaceableObject
    void InitializeWithObject(BuildingView* building, bool findFreeSpace, std::function<void(BuildingView*)> onPlaced,
                              std::function<void()> onCancelled, std::function<void(engine::Vector3)> onGhostAppeared);
    // moving a built building: a ghost is added to it for the move
    void MoveBuilding(BuildingView* building, std::function<void(BuildingView*)> onPlaced, std::function<void()> onCancelled);
    // The placement bubble's buttons: confirm (only while the ghost may be placed) and the cancels.
    void PlaceBuilding();
    void CancelBuilding();
    void CancelMoveBuilding();
    // Cancels a running placement through its bubble (a ghost without one is left alone).
    void DiscardCurrentPlaceable();
    // The camp's move of a built building: where it is put down, the player service keeps its
    // new place.
    void StartMovingBuilding(BuildingView& building);
    // The player let go of a building being moved: where it may stand it is placed (the move's
    // onPlaced runs), anywhere else it goes back where it stood. Nothing while no move runs.
    void DropMovedBuilding();
    // The ghost of the running placement, or null.
    IPlaceableObject* ObjectToPlace() const;
    BuildingView* BuildingToPlace() const;
    bool IsMovingBuilding() const { return _isMove && ObjectToPlace(); }

    // tiles under the ghost
    // Repaints the tiles under the ghost: green where a cell may be built on, red where not.
    void TakeArea(IPlaceableObject& placeable);
    void ClearBuildingCells(IPlaceableObject& placeable);

    // occupied cells; each object owns the cells it added, and only those are freed again
    void AddOccupiedCellsForBuilding(BuildingView& building);
    void ClearOccupiedCellsForBuilding(BuildingView& building);
    // A big camp object (van, farm, bridge) by its transform, box centre offset and footprint.
    void AddOccupiedCellsForCustomObject(engine::Transform& tr, engine::Vector3 offset, int sizeX, int sizeZ);
    // At once: the sizeX x sizeZ cells under `tr`, owned by tr's object (replacing what it held).
    void AddOccupiedCells(engine::Transform& tr, engine::Vector3 centerOffset, int sizeX, int sizeZ);
    // Frees every cell the object holds.
    void ReleaseCells(const engine::GameObject& owner);
    bool IsCellOccupied(engine::Vector2Int cell) const;
    // Every cell of the block is free (nothing holds it and it is not outside the grid).
    bool IsAreaFree(const CellArea& area) const;
    bool IsInsideGrid(engine::Vector2Int cell) const;
    // The cells an object holds; empty when it holds none.
    std::vector<engine::Vector2Int> CellsOf(const engine::GameObject& owner) const;

    // search and conversions
    // Where a ghost of this size finds room, starting under it: the world corner of the cell the
    // ghost is then dragged to.
    engine::Vector3 FindFreeSpaceForPlaceable(PlaceableObject& placeable);
    // The world centre of the cell under `position`.
    engine::Vector3 SnapCoordinateToGrid(engine::Vector3 position) const;
    engine::Vector2Int Cell(engine::Vector3 world) const;
    // The cells under a rectangle of `tr`'s local XZ plane (centre `localCenter`, sizeX by sizeZ
    // cells), however it is turned; an empty area for a size below 1.
    CellArea AreaUnder(const engine::Transform& tr, engine::Vector3 localCenter, int sizeX, int sizeZ) const;
    // Calls `predicate` for the cells (start.x + i, start.y + j), i outer and j inner, and stops at
    // the first for which it answers true; returns whether one did.
    template <class Predicate> static bool RangePos(engine::Vector2Int start, int sizeX, int sizeZ, Predicate&& predicate) {
        for (int i = 0; i < sizeX; ++i) {
            for (int j = 0; j < sizeZ; ++j) {
                if (predicate(engine::Vector2Int{start.x + i, start.y + j})) return true;
            }
        }
        return false;
    }
    // x fastest, then y, then z; null where the map has no tile.
    static std::vector<const engine::TileMap::Tile*> GetTilesBlock(const TileArea& area, const engine::TileMap& tilemap);

    // getters
    engine::Grid* GridLayout() const;
    int GridSizeX() const { return _gridSizeX; }
    int GridSizeZ() const { return _gridSizeZ; }
    int GridSizeMin() const { return _gridSizeMin; }
    int GridSizeMax() const { return _gridSizeMax; }
    engine::TileMap* MainTilemap() const;
    // The tiles under a ghost's cells, and the tints of a moved building's ghost.
    engine::Color GreenTile() const { return _greenTile; }
    engine::Color RedTile() const { return _redTile; }
    engine::Color CorrectColor() const { return _correctColor; }
    engine::Color IncorrectColor() const { return _incorrectColor; }

    // services (the composition root's; tests may hand their own)
    void Inject();
    void SetServices(IPlayerLogic* playerLogic, IGameController* gameController);

    // engine
    void OnCreate() override;
    void OnStart() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    struct OwnedCells {
        engine::Ref<engine::GameObject> owner;
        std::vector<engine::Vector2Int> cells;
    };

    void AddCount(engine::Vector2Int cell, int delta);
    int CountAt(engine::Vector2Int cell) const;
    // Frees the cells of owners that are gone.
    void ReleaseDeadOwners();
    void ReleaseCellsOf(uint64_t ownerId);
    // Whether a footprint cell may be built on as far as the grid knows: inside and free.
    bool IsCellFreeGround(engine::Vector2Int cell) const;
    // A building's footprint size, shrunk by the ring it leaves free unless it takes it all.
    static engine::Vector2Int OccupiedSizeOf(const BuildingView& building);
    void DestroyOldGhost();
    void SetupProcessPopup(BuildingView& building, bool isMove);
    void ShowBuildingZone(bool show);
    void EndPlacement();
    void SetUiVisible(bool visible);
    void FillBuildingZone();

    // scene
    engine::Ref<engine::Grid> _gridLayout;
    engine::Ref<engine::TileMap> _mainTilemap;
    engine::Ref<engine::TileMap> _buildingZoneTilemap;
    engine::Color _greenTile{0.30f, 0.85f, 0.35f, 0.55f};
    engine::Color _redTile{0.90f, 0.25f, 0.20f, 0.55f};
    engine::Color _buildingZoneTile{1.f, 1.f, 1.f, 0.12f};
    engine::Color _ghostMaterial{1.f, 1.f, 1.f, 0.6f};
    engine::Color _correctColor{0.45f, 0.95f, 0.50f, 0.6f};
    engine::Color _incorrectColor{0.95f, 0.35f, 0.30f, 0.6f};
    int _gridSizeMin = kDefaultGridSizeMin;
    int _gridSizeMax = kDefaultGridSizeMax;
    engine::TemplateRef _gridCellPrefab;   // kept for the scene data; the grid does not use it
    int _gridSizeX = kDefaultGridSizeMax - kDefaultGridSizeMin + 1;
    int _gridSizeZ = kDefaultGridSizeMax - kDefaultGridSizeMin + 1;

    // services
    IPlayerLogic* _playerLogic = nullptr;
    IGameController* _gameController = nullptr;
    bool _servicesGiven = false;   // set by SetServices: Inject keeps them

    // the running placement
    engine::Ref<PlaceableObject> _objectToPlace;
    engine::Ref<BuildingView> _buildingToPlace;
    bool _isMove = false;
    std::function<void(BuildingView*)> _onPlaced;
    std::function<void()> _onCanceled;
    engine::Vector3 _moveBuildingOriginalPos;

    // occupied cells: a count per cell (the border counts once), and what each owner added
    std::vector<uint16_t> _occupied;                        // the square kBorderMin..kBorderMax
    std::map<std::pair<int, int>, int> _occupiedFar;        // cells beyond that square
    std::map<uint64_t, OwnedCells> _ownedCells;              // by the owner's instance id
    bool _borderAdded = false;
    bool _inTakeArea = false;

    // the search's moves inside the grid, in this order
    static constexpr engine::Vector2Int kDirections[] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
};

} // namespace game
