/*
 * Keeps a count of the holders on each camp cell and runs one placement at a time on top of those
 * counts. A new building or a move stores its ghost, its building and its callbacks, shows the
 * zone and hides the UI; confirming or cancelling clears that state and then runs the matching
 * callback. Standing objects turn their transform into a block of cells, raise the count of each
 * and remember the list under their instance id, so exactly those counts can be taken back. The
 * free-space search and the tiles under the ghost read the same counts, which OnCreate must have
 * sized and bordered first.
 */
#include "location/BuildingSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <set>

#include "core/GameContextRoot.h"
#include "core/IBuildingProcessPopup.h"
#include "core/IGameController.h"
#include "core/popups/BasePopup.h"
#include "data/items/BuildingProfile.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Grid.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingView.h"
#include "location/PlaceableCell.h"
#include "location/PlaceableObject.h"

namespace game {

namespace {

// Both ends belong to the square: 29 - (-30) + 1 = 60 cells a side, so the dense count array holds
// 3600 entries.
constexpr int kBorderSide = BuildingSystem::kBorderMax - BuildingSystem::kBorderMin + 1;

engine::Ref<BuildingSystem>& CurrentRef() {
    static engine::Ref<BuildingSystem> current;
    return current;
}

IBuildingProcessPopup* ProcessPopupOf(const BuildingView* building) {
    BasePopup* popup = building ? building->BuildingProcessPopup() : nullptr;
    return popup ? popup->gameObject().GetComponent<IBuildingProcessPopup>() : nullptr;
}

} // namespace

// Answers from the cached reference while that grid lives; otherwise it searches the scene and
// caches the result. A null result is cached too, which only means that the next call searches
// again.
BuildingSystem* BuildingSystem::current() {
    if (BuildingSystem* grid = CurrentRef().Get()) return grid;
    // A grid made before this one was destroyed, or one that has not woken yet.
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    BuildingSystem* found = engine->scene().FindFirst<BuildingSystem>(true);
    CurrentRef() = found;
    return found;
}

// --- services and life -----------------------------------------------------------------------

void BuildingSystem::Inject() {
    // Services handed over by SetServices win for good. Without them this can run again at every
    // placement, so a service bound after OnStart is still picked up, and one that is not bound
    // leaves the pointer as it was.
    if (_servicesGiven) return;
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    if (!root) return;
    const engine::Container& services = root->container();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
    if (services.IsBound<IGameController>()) _gameController = services.Resolve<IGameController>();
}

void BuildingSystem::SetServices(IPlayerLogic* playerLogic, IGameController* gameController) {
    _playerLogic = playerLogic;
    _gameController = gameController;
    _servicesGiven = true;
}

// The order matters: the counts are sized before AddCount writes to them, and the border relies on
// the grid limits, which Reflect exposes and which may differ from the defaults.
void BuildingSystem::OnCreate() {
    CurrentRef() = this;
    if (!_gridLayout) _gridLayout = GetComponent<engine::Grid>();
    _occupied.assign(static_cast<size_t>(kBorderSide) * kBorderSide, 0);
    // Recomputed from the limits, both inclusive: 12 - (-13) + 1 = 26 cells. One pair of limits
    // serves both axes, so the grid is square.
    _gridSizeX = _gridSizeMax - _gridSizeMin + 1;
    _gridSizeZ = _gridSizeX;
    // Buildings standing in the scene register their cells when they start; the cells around
    // the grid are taken before any of them asks.
    if (!_borderAdded) {
        // With the default limits 3600 - 26 * 26 = 2924 cells get a count of one that no owner
        // holds, so releasing an object's cells never opens the border.
        _borderAdded = true;
        for (int x = kBorderMin; x <= kBorderMax; ++x) {
            for (int z = kBorderMin; z <= kBorderMax; ++z) {
                if (!IsInsideGrid({x, z})) AddCount({x, z}, 1);
            }
        }
    }
    ShowBuildingZone(false);
}

void BuildingSystem::OnStart() {
    Inject();
    if (!_gridLayout) engine::Log::Error("The placement grid " + gameObject().GetPath() + " has no grid layout");
    FillBuildingZone();
}

void BuildingSystem::OnDestroyed() {
    // A newer grid may already have taken over as the current one; only the grid that is still
    // current clears the reference.
    if (CurrentRef().Get() == this) CurrentRef() = nullptr;
}

void BuildingSystem::Reflect(engine::Fields& f) {
    f("_gridLayout", _gridLayout);
    f("_mainTilemap", _mainTilemap);
    f("_buildingZoneTilemap", _buildingZoneTilemap);
    f("_greenTile", _greenTile);
    f("_redTile", _redTile);
    f("_buildingZoneTile", _buildingZoneTile);
    f("_ghostMaterial", _ghostMaterial);
    f("_correctColor", _correctColor);
    f("_incorrectColor", _incorrectColor);
    f("_gridSizeMin", _gridSizeMin);
    f("_gridSizeMax", _gridSizeMax);
    f("_gridCellPrefab", _gridCellPrefab);
    f.Method("PlaceBuilding", &BuildingSystem::PlaceBuilding);
    f.Method("CancelBuilding", &BuildingSystem::CancelBuilding);
    f.Method("CancelMoveBuilding", &BuildingSystem::CancelMoveBuilding);
}

engine::Grid* BuildingSystem::GridLayout() const { return _gridLayout.Get(); }

engine::TileMap* BuildingSystem::MainTilemap() const { return _mainTilemap.Get(); }

// --- cells -----------------------------------------------------------------------------------

engine::Vector2Int BuildingSystem::Cell(engine::Vector3 world) const {
    if (engine::Grid* grid = _gridLayout.Get()) return grid->WorldToCell(world);
    // Without a grid component, cells are one unit wide and world z becomes the cell's y. The
    // small addition keeps rounding noise from dropping a point into the cell before: 2.9999
    // becomes 3.0009 and gives cell 3, not 2.
    return {static_cast<int>(std::floor(world.x + 1e-3f)), static_cast<int>(std::floor(world.z + 1e-3f))};
}

engine::Vector3 BuildingSystem::SnapCoordinateToGrid(engine::Vector3 position) const {
    const engine::Vector2Int cell = Cell(position);
    if (engine::Grid* grid = _gridLayout.Get()) return grid->GetCellCenterWorld(cell);
    return {static_cast<float>(cell.x) + 0.5f, 0.f, static_cast<float>(cell.y) + 0.5f};
}

bool BuildingSystem::IsInsideGrid(engine::Vector2Int cell) const {
    return cell.x >= _gridSizeMin && cell.x <= _gridSizeMax && cell.y >= _gridSizeMin && cell.y <= _gridSizeMax;
}

// Adds to or takes from one cell's count, never going below zero. Cells in the border square live
// in a flat array, x by x: cell (0, 0) sits at 30 * 60 + 30 = 1830. CountAt must use the same
// formula.
void BuildingSystem::AddCount(engine::Vector2Int cell, int delta) {
    if (cell.x >= kBorderMin && cell.x <= kBorderMax && cell.y >= kBorderMin && cell.y <= kBorderMax) {
        uint16_t& count = _occupied[static_cast<size_t>(cell.x - kBorderMin) * kBorderSide + (cell.y - kBorderMin)];
        count = static_cast<uint16_t>(std::max(0, static_cast<int>(count) + delta));
        return;
    }
    // Indexing creates a missing entry with zero, so an entry that ends at zero is erased again
    // and the map keeps only cells that something holds.
    int& count = _occupiedFar[{cell.x, cell.y}];
    count = std::max(0, count + delta);
    if (count == 0) _occupiedFar.erase({cell.x, cell.y});
}

int BuildingSystem::CountAt(engine::Vector2Int cell) const {
    if (cell.x >= kBorderMin && cell.x <= kBorderMax && cell.y >= kBorderMin && cell.y <= kBorderMax) {
        // Before OnCreate has sized the array, every cell of the square reads as free.
        if (_occupied.empty()) return 0;
        return _occupied[static_cast<size_t>(cell.x - kBorderMin) * kBorderSide + (cell.y - kBorderMin)];
    }
    auto it = _occupiedFar.find({cell.x, cell.y});
    return it == _occupiedFar.end() ? 0 : it->second;
}

bool BuildingSystem::IsCellOccupied(engine::Vector2Int cell) const { return CountAt(cell) > 0; }

bool BuildingSystem::IsCellFreeGround(engine::Vector2Int cell) const { return IsInsideGrid(cell) && !IsCellOccupied(cell); }

bool BuildingSystem::IsAreaFree(const CellArea& area) const {
    // The predicate looks for a cell that is not free, so the scan stops at the first obstacle. A
    // block with a zero side has no cells to object and counts as free.
    return !RangePos(area.start, area.sizeX, area.sizeZ, [&](engine::Vector2Int c) { return !IsCellFreeGround(c); });
}

std::vector<engine::Vector2Int> BuildingSystem::CellsOf(const engine::GameObject& owner) const {
    auto it = _ownedCells.find(owner.GetInstanceID());
    return it == _ownedCells.end() ? std::vector<engine::Vector2Int>{} : it->second.cells;
}

// Turns a rectangle into cells by taking the bounding box of its four corners in grid space. On
// unit cells, 3 by 2 around (4.5, 3) spans x 3 to 6 and z 2 to 4: start (3, 2), size 3 by 2. A
// quarter turn swaps the sides. At 45 degrees a 2 by 2 square spans about 2.83 each way and so
// takes 3 by 3 cells, more than the shape itself touches.
BuildingSystem::CellArea BuildingSystem::AreaUnder(const engine::Transform& tr, engine::Vector3 localCenter, int sizeX,
                                                   int sizeZ) const {
    CellArea area;
    if (sizeX < 1 || sizeZ < 1) return area;
    // The rectangle's corners in the grid's own plane; a turned object covers the cells of its
    // turned rectangle, whichever corner comes first.
    const engine::Transform* gridTr = _gridLayout ? &_gridLayout->transform() : nullptr;
    const float hx = static_cast<float>(sizeX) * 0.5f, hz = static_cast<float>(sizeZ) * 0.5f;
    // The limits start reversed, so the first corner replaces all four of them.
    float minX = std::numeric_limits<float>::max(), minZ = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxZ = maxX;
    for (const engine::Vector3 corner : {engine::Vector3{-hx, 0.f, -hz}, engine::Vector3{hx, 0.f, -hz},
                                         engine::Vector3{hx, 0.f, hz}, engine::Vector3{-hx, 0.f, hz}}) {
        engine::Vector3 world = tr.TransformPoint(localCenter + corner);
        engine::Vector3 onGrid = gridTr ? gridTr->InverseTransformPoint(world) : world;
        minX = std::min(minX, onGrid.x);
        maxX = std::max(maxX, onGrid.x);
        minZ = std::min(minZ, onGrid.z);
        maxZ = std::max(maxZ, onGrid.z);
    }
    const engine::Vector2 cellSize = _gridLayout ? _gridLayout->cellSize : engine::Vector2{1.f, 1.f};
    // The first cell is the one whose centre lies half a cell inside the lowest corner.
    const engine::Vector3 firstCentre{minX + cellSize.x * 0.5f, 0.f, minZ + cellSize.y * 0.5f};
    area.start = Cell(gridTr ? gridTr->TransformPoint(firstCentre) : firstCentre);
    // Rounded rather than cut, because a turned side may come out as 2.9999 and must still count
    // as three cells. The result is at least one cell.
    area.sizeX = std::max(1, static_cast<int>(std::lround((maxX - minX) / cellSize.x)));
    area.sizeZ = std::max(1, static_cast<int>(std::lround((maxZ - minZ) / cellSize.y)));
    return area;
}

void BuildingSystem::AddOccupiedCells(engine::Transform& tr, engine::Vector3 centerOffset, int sizeX, int sizeZ) {
    // The centre offset enters at half its value, as the big camp objects were laid out with it.
    const engine::Vector3 localCenter{centerOffset.x * 0.5f, 0.f, centerOffset.z * 0.5f};
    const CellArea area = AreaUnder(tr, localCenter, sizeX, sizeZ);
    const uint64_t ownerId = tr.gameObject().GetInstanceID();
    // The old cells have to go before the new list is stored: the assignment below overwrites the
    // owner's entry, and counts from a forgotten list could not be taken back.
    ReleaseCellsOf(ownerId);
    OwnedCells owned;
    owned.owner = &tr.gameObject();
    // Answering false keeps RangePos going through the whole block. Cells already held by another
    // object are counted again, so when one of the two leaves, the cell stays taken by the other.
    RangePos(area.start, area.sizeX, area.sizeZ, [&](engine::Vector2Int c) {
        owned.cells.push_back(c);
        AddCount(c, 1);
        return false;
    });
    // An empty area leaves no entry, so an object whose size is below one ends up owning nothing,
    // even if it held cells before.
    if (!owned.cells.empty()) _ownedCells[ownerId] = std::move(owned);
}

void BuildingSystem::ReleaseCellsOf(uint64_t ownerId) {
    auto it = _ownedCells.find(ownerId);
    if (it == _ownedCells.end()) return;
    for (engine::Vector2Int c : it->second.cells) AddCount(c, -1);
    _ownedCells.erase(it);
}

void BuildingSystem::ReleaseCells(const engine::GameObject& owner) { ReleaseCellsOf(owner.GetInstanceID()); }

// An object destroyed without releasing its cells leaves its counts behind; its reference then
// reads null and its id still finds the list. The ids are collected first because ReleaseCellsOf
// erases from the map being walked.
void BuildingSystem::ReleaseDeadOwners() {
    std::vector<uint64_t> dead;
    for (const auto& [id, owned] : _ownedCells) {
        if (!owned.owner) dead.push_back(id);
    }
    for (uint64_t id : dead) ReleaseCellsOf(id);
}

// Gives columns in x and rows in y, before any turn. A 4 by 3 footprint becomes 2 by 1. A side of
// 2 or less shrinks to zero or below, and AreaUnder answers that with an empty area, so such a
// building, like one without a profile, registers no cells.
engine::Vector2Int BuildingSystem::OccupiedSizeOf(const BuildingView& building) {
    const BuildingProfile* profile = building.BuildingProfile();
    if (!profile) return {0, 0};
    const engine::Vector3Int size = profile->Size();
    for (std::string_view full : kFullFootprintBuildings) {
        if (profile->Id() == full) return {size.x, size.z};
    }
    return {size.x - 2, size.z - 2};
}

void BuildingSystem::AddOccupiedCellsForBuilding(BuildingView& building) {
    engine::Ref<BuildingView> target(&building);
    engine::Ref<BuildingSystem> self(this);
    // Transform and size are read when the delay ends, not now, so a position set right after this
    // call is the one registered. Until then the cells do not count as taken by this call.
    CallAfterFrames("AddOccupiedCellsForBuilding", kBuildingCellsDelayFrames, [self, target] {
        // A building taken down meanwhile (a refused order) registers nothing.
        if (!self || !target) return;
        const engine::Vector2Int size = OccupiedSizeOf(*target);
        self->AddOccupiedCells(target->transform(), {}, size.x, size.y);
    });
}

void BuildingSystem::AddOccupiedCellsForCustomObject(engine::Transform& tr, engine::Vector3 offset, int sizeX, int sizeZ) {
    engine::Ref<engine::Transform> target(&tr);
    engine::Ref<BuildingSystem> self(this);
    // The references may go null during the wait, in which case nothing is registered; offset and
    // sizes are kept as copies from the time of the call.
    CallAfterFrames("AddOccupiedCellsForCustomObject", kCustomObjectCellsDelayFrames, [self, target, offset, sizeX, sizeZ] {
        if (self && target) self->AddOccupiedCells(*target, offset, sizeX, sizeZ);
    });
}

void BuildingSystem::ClearOccupiedCellsForBuilding(BuildingView& building) {
    // Only what the building itself holds: its neighbours' cells and the border stay taken.
    ReleaseCells(building.gameObject());
}

// --- the free-space search -------------------------------------------------------------------

engine::Vector3 BuildingSystem::FindFreeSpaceForPlaceable(PlaceableObject& placeable) {
    ReleaseDeadOwners();
    const engine::Vector3Int size = placeable.Size();
    // The footprint as it lies on the grid: a quarter turn swaps its sides.
    const CellArea lying = AreaUnder(placeable.transform(), {}, std::max(1, size.x), std::max(1, size.z));
    const int sx = lying.sizeX, sz = lying.sizeZ;
    // Shifts from the ghost's centre towards its first cell, always by whole cells: a side of 3
    // gives -1.5 + 0.5 = -1, and a side of 4 gives -2 + 1 = -1. This only chooses where the search
    // begins.
    const float ox = sx % 2 == 1 ? 0.5f : 1.f;
    const float oz = sz % 2 == 1 ? 0.5f : 1.f;
    const engine::Vector3 offset{-static_cast<float>(sx) * 0.5f + ox, 0.f, -static_cast<float>(sz) * 0.5f + oz};
    const engine::Vector2Int startCell = Cell(placeable.transform().TransformPoint(offset));

    std::deque<engine::Vector2Int> queue{startCell};
    std::set<std::pair<int, int>> visited;
    bool found = false;
    engine::Vector2Int result;
    int blockedHandled = 0;
    while (!queue.empty()) {
        if (blockedHandled >= kSearchLimit) break;
        const engine::Vector2Int c = queue.front();
        queue.pop_front();
        // A cell is marked when it is taken from the queue, not when it is added, so it can wait
        // there more than once. Each blocked handling counts towards kSearchLimit, repeats
        // included.
        visited.insert({c.x, c.y});
        // Tests occupation only. Blocks reaching over the grid's edge are rejected because the
        // border cells carry a count, so the search depends on OnCreate having added them.
        const bool blocked = RangePos(c, sx, sz, [&](engine::Vector2Int cell) { return IsCellOccupied(cell); });
        if (!blocked) {
            found = true;
            result = c;
            break;
        }
        ++blockedHandled;
        std::vector<engine::Vector2Int> next;
        // Beyond an edge the search turns back towards the grid. The diagonal steps used inside
        // keep x + y odd or even as it was; a single step back over a side changes that: (12, 0)
        // goes to (13, 1) and returns to (12, 1). That is how the other half of the cells is
        // reached.
        if (c.x < _gridSizeMin) next = {{c.x + 1, c.y}};
        else if (c.x > _gridSizeMax) next = {{c.x - 1, c.y}};
        else if (c.y < _gridSizeMin) next = {{c.x, c.y + 1}};
        else if (c.y > _gridSizeMax) next = {{c.x, c.y - 2}};
        else {
            for (engine::Vector2Int d : kDirections) next.push_back(c + d);
        }
        for (engine::Vector2Int n : next) {
            if (!visited.contains({n.x, n.y})) queue.push_back(n);
        }
    }
    // Reaching the limit falls back to a spot two units forward of the storage building, or of the
    // world origin when there is no player service or no storage. A queue that runs dry instead
    // leaves found false and keeps the ghost near its start.
    if (!found && blockedHandled >= kSearchLimit) {
        engine::Log::Warning("Could not find place for the Building in top given time, halting.");
        IBuilding* storage = _playerLogic ? _playerLogic->GetStorageBuilding() : nullptr;
        const engine::Vector3 storagePos = storage ? storage->Transform().position() : engine::Vector3{};
        result = Cell(storagePos + engine::Vector3::forward() * 2.f);
        found = true;
    }

    engine::Vector2Int target;
    if (found) {
        // The cell the ghost's centre goes to. Floored, so a spot left of or below the grid's
        // middle gets the ghost exactly onto the cells the search found free.
        target = {static_cast<int>(std::floor(static_cast<float>(sx) * 0.5f + static_cast<float>(result.x))),
                  static_cast<int>(std::floor(static_cast<float>(sz) * 0.5f + static_cast<float>(result.y)))};
        // Catches the storage fallback landing outside, and also a ghost that started beyond the
        // border square, where cells carry no border count and pass as free at once.
        if (!IsInsideGrid(target)) target = {-5, -5};
    } else {
        target = {startCell.x + sx / 2, startCell.y + sz / 2};
    }
    if (engine::Grid* grid = _gridLayout.Get()) return grid->CellToWorld(target);
    return {static_cast<float>(target.x), 0.f, static_cast<float>(target.y)};
}

// --- placement -------------------------------------------------------------------------------

IPlaceableObject* BuildingSystem::ObjectToPlace() const { return _objectToPlace.Get(); }

// Tied to the ghost: once the ghost is gone this answers null, even if the building itself still
// stands.
BuildingView* BuildingSystem::BuildingToPlace() const { return _objectToPlace ? _buildingToPlace.Get() : nullptr; }

// Clears the way for the next placement. A new building is destroyed together with its ghost,
// which is a component on it, and its cancel callback is not run; a move goes through
// CancelMoveBuilding, which does run it.
void BuildingSystem::DestroyOldGhost() {
    if (PlaceableObject* old = _objectToPlace.Get()) {
        if (_isMove) {
            // A building being moved is not thrown away with its ghost: it goes back first.
            CancelMoveBuilding();
        } else {
            ClearBuildingCells(*old);
            scene().DestroyNow(old->gameObject());
        }
    }
    _objectToPlace = nullptr;
    _buildingToPlace = nullptr;
}

// Connects the bubble to this placement. The ghost must already be stored in _objectToPlace, since
// it is handed to the bubble here, and _isMove decides nothing: the caller's flag picks the
// cancel. The callbacks hold references, so a press after the grid is gone does nothing.
void BuildingSystem::SetupProcessPopup(BuildingView& building, bool isMove) {
    IBuildingProcessPopup* popup = ProcessPopupOf(&building);
    if (!popup) return;   // no bubble yet: the placement is confirmed and cancelled from code
    engine::Ref<BuildingSystem> self(this);
    auto confirm = [self] {
        if (self) self->PlaceBuilding();
    };
    std::function<void()> cancel;
    if (isMove) {
        cancel = [self] {
            if (self) self->CancelMoveBuilding();
        };
    } else {
        cancel = [self] {
            if (self) self->CancelBuilding();
        };
    }
    popup->Setup(confirm, cancel, _objectToPlace.Get(), true);
}

void BuildingSystem::InitializeWithObject(BuildingView* building, bool findFreeSpace,
                                          std::function<void(BuildingView*)> onPlaced, std::function<void()> onCancelled,
                                          std::function<void(engine::Vector3)> onGhostAppeared) {
    Inject();
    // Comes before the null check, so a null building still removes the previous ghost. It also
    // comes before the new callbacks are stored, because cancelling a move clears both callback
    // fields and would wipe them.
    DestroyOldGhost();
    if (!building) return;
    // The building's own ghost, or one added for the placement as a move adds one.
    PlaceableObject* ghost = building->GetComponent<PlaceableObject>();
    if (!ghost) ghost = building->CreatePlaceable();
    _objectToPlace = ghost;
    _buildingToPlace = building;
    _isMove = false;
    // The snap offset is turned with the building before it is added to the cell centre, so it
    // keeps its direction relative to the building.
    building->transform().SetPosition(SnapCoordinateToGrid(building->transform().position()) +
                                      building->transform().rotation() * ghost->CellSnapOffset());
    SetupProcessPopup(*building, false);
    if (const BuildingProfile* profile = building->BuildingProfile()) ghost->SetSize(profile->Size());
    _onPlaced = std::move(onPlaced);
    _onCanceled = std::move(onCancelled);
    ghost->Setup();
    ShowBuildingZone(true);

    // Without this flag the ghost stays at its snapped position and onGhostAppeared is never
    // called.
    if (findFreeSpace) {
        engine::Ref<BuildingSystem> self(this);
        engine::Ref<PlaceableObject> placed(ghost);
        // The search runs two frames from now and the tiles are painted one frame after the drag,
        // so the callback arrives three frames after the call, with the position the ghost was
        // dragged to.
        CallAfterFrames("FindFreeSpace", 2, [self, placed, onGhostAppeared] {
            // The ghost that is current then: none (cancelled meanwhile) does nothing.
            if (!self || !placed || self->_objectToPlace.Get() != placed.Get()) return;
            const engine::Vector3 result = self->FindFreeSpaceForPlaceable(*placed);
            placed->OnDrag(result);
            self->CallAfterFrames("FindFreeSpaceRepaint", 1, [self, placed, result, onGhostAppeared] {
                if (!self || !placed) return;
                self->TakeArea(*placed);
                if (onGhostAppeared) onGhostAppeared(result);
            });
        });
    }
    SetUiVisible(false);
}

void BuildingSystem::MoveBuilding(BuildingView* building, std::function<void(BuildingView*)> onPlaced,
                                  std::function<void()> onCancelled) {
    Inject();
    DestroyOldGhost();
    if (!building) return;
    // Read after DestroyOldGhost: if this same building was already being moved, it has just been
    // put back, so the saved position is where it stood and not where it was dragged.
    _moveBuildingOriginalPos = building->transform().position();
    PlaceableObject* ghost = building->CreatePlaceable();
    // Leaving here changes nothing further: the building still holds its cells, and no placement
    // is running.
    if (!ghost) return;
    _objectToPlace = ghost;
    _buildingToPlace = building;
    _isMove = true;
    SetupProcessPopup(*building, true);
    if (const BuildingProfile* profile = building->BuildingProfile()) ghost->SetSize(profile->Size());
    _onPlaced = std::move(onPlaced);
    _onCanceled = std::move(onCancelled);
    // Its own cells are freed first, so the ghost does not start out red over them.
    ClearOccupiedCellsForBuilding(*building);
    ghost->SetupForBuildingMove(*building, _ghostMaterial, _correctColor, _incorrectColor);
    ShowBuildingZone(true);
    SetUiVisible(false);
}

void BuildingSystem::StartMovingBuilding(BuildingView& building) {
    Inject();
    engine::Ref<IPlayerLogic> playerLogic(_playerLogic);
    // Runs only when the building is put down; a cancelled move has no callback, so the player
    // service is not told.
    MoveBuilding(&building, [playerLogic](BuildingView* moved) {
        if (moved && playerLogic) playerLogic->UpdateBuildingPos(*moved);
    }, nullptr);
}

// Confirms a new building or a move alike. While the ghost may not be placed, the call returns and
// the placement goes on, so the player can drag further.
void BuildingSystem::PlaceBuilding() {
    PlaceableObject* ghost = _objectToPlace.Get();
    if (!ghost || !ghost->CanBePlaced()) return;
    BuildingView* building = _buildingToPlace.Get();
    // The tiles are found through the ghost's cells, so they must be removed before the ghost is
    // destroyed.
    ClearBuildingCells(*ghost);
    if (building) AddOccupiedCellsForBuilding(*building);
    ghost->Place();
    // Destroys the ghost component alone and leaves the building standing, unlike CancelBuilding,
    // which destroys the whole game object.
    scene().DestroyNow(*ghost);
    ShowBuildingZone(false);
    // The callback is moved out and the state cleared before it runs. It therefore sees no running
    // placement, and clearing afterwards would wipe one that it started itself.
    std::function<void(BuildingView*)> placed = std::move(_onPlaced);
    _onPlaced = nullptr;
    _onCanceled = nullptr;
    _objectToPlace = nullptr;
    _buildingToPlace = nullptr;
    _isMove = false;
    if (placed) placed(building);
    SetUiVisible(true);
}

void BuildingSystem::CancelBuilding() {
    PlaceableObject* ghost = _objectToPlace.Get();
    if (!ghost) return;
    ClearBuildingCells(*ghost);
    ghost->Cancel();
    scene().DestroyNow(ghost->gameObject());
    EndPlacement();
}

// Puts a moved building back. The ghost sits on the building, so its transform is the building's;
// the position is restored before Place, and the cells freed by MoveBuilding are registered again
// after the usual delay.
void BuildingSystem::CancelMoveBuilding() {
    PlaceableObject* ghost = _objectToPlace.Get();
    if (!ghost) return;
    BuildingView* building = _buildingToPlace.Get();
    ClearBuildingCells(*ghost);
    ghost->Cancel();
    ghost->transform().SetPosition(_moveBuildingOriginalPos);
    ghost->Place();
    scene().DestroyNow(*ghost);
    if (building) AddOccupiedCellsForBuilding(*building);
    EndPlacement();
}

// Shared end of both cancels. As in PlaceBuilding, the callback runs only after all placement
// fields are reset, with the UI shown last.
void BuildingSystem::EndPlacement() {
    ShowBuildingZone(false);
    std::function<void()> cancelled = std::move(_onCanceled);
    _onCanceled = nullptr;
    _onPlaced = nullptr;
    _objectToPlace = nullptr;
    _buildingToPlace = nullptr;
    _isMove = false;
    if (cancelled) cancelled();
    SetUiVisible(true);
}

void BuildingSystem::DiscardCurrentPlaceable() {
    if (!_objectToPlace) return;
    IBuildingProcessPopup* popup = ProcessPopupOf(_buildingToPlace.Get());
    if (!popup) return;
    popup->Cancel();
    // Cleared here as well, so no ghost remains current whatever the bubble's cancel did with
    // these fields.
    _objectToPlace = nullptr;
    _buildingToPlace = nullptr;
}

void BuildingSystem::DropMovedBuilding() {
    PlaceableObject* ghost = _objectToPlace.Get();
    // A new building being placed is not affected by letting go; it waits for its bubble's
    // buttons.
    if (!ghost || !_isMove) return;
    if (ghost->CanBePlaced()) PlaceBuilding();
    else CancelMoveBuilding();
}

void BuildingSystem::ShowBuildingZone(bool show) {
    if (engine::TileMap* zone = _buildingZoneTilemap.Get()) zone->gameObject().SetActive(show);
}

void BuildingSystem::FillBuildingZone() {
    engine::TileMap* zone = _buildingZoneTilemap.Get();
    // A map that already has tiles is left as it is, so a zone painted in the scene is not
    // overwritten.
    if (!zone || zone->tileCount() > 0) return;
    // A light checker over the cells a building may take, so the zone reads as a grid.
    for (int x = _gridSizeMin; x <= _gridSizeMax; ++x) {
        for (int z = _gridSizeMin; z <= _gridSizeMax; ++z) {
            engine::Color c = _buildingZoneTile;
            // Compared with zero because the remainder of a negative odd sum is -1 in C++, so a
            // test for 1 would miss part of the grid. With the default tile, every other cell
            // drops from 0.12 to 0.06 alpha.
            if ((x + z) % 2 != 0) c.a *= 0.5f;
            zone->SetTile({x, z}, c);
        }
    }
}

void BuildingSystem::SetUiVisible(bool visible) {
    if (_gameController) _gameController->SetUiVisible(visible, visible);
}

// --- tiles -----------------------------------------------------------------------------------

void BuildingSystem::ClearBuildingCells(IPlaceableObject& placeable) {
    engine::TileMap* tiles = _mainTilemap.Get();
    if (!tiles) return;
    for (PlaceableCell* cell : placeable.PlaceableCells()) {
        // Removes the tile at the position the cell last recorded, not at the one under it now.
        // TakeArea sets that position, so this has to run before it is changed.
        if (cell) tiles->RemoveTile(cell->Pos());
    }
}

void BuildingSystem::TakeArea(IPlaceableObject& placeable) {
    const std::vector<PlaceableCell*> cells = placeable.PlaceableCells();
    // The flag stops a nested call, should one of the calls made below on the ghost or its cells
    // ask for a repaint. A ghost without cells returns too, with its blocked state untouched.
    if (cells.empty() || _inTakeArea) return;
    _inTakeArea = true;
    // All old tiles go before any new one is painted. Done cell by cell, a later cell's old
    // position could erase a tile just set for an earlier one.
    ClearBuildingCells(placeable);
    bool groundBlocked = false;
    for (PlaceableCell* cell : cells) {
        if (!cell) continue;
        // Each footprint cell reads the grid cell under its own centre, so a turned ghost paints
        // the cells it really covers.
        const engine::Vector2Int pos = Cell(cell->transform().position());
        cell->SetPos(pos);
        const bool freeGround = IsCellFreeGround(pos);
        // Handed over before CanBePlaced is asked, so the colour can follow the ground state found
        // just now.
        cell->SetGroundFree(freeGround);
        groundBlocked |= !freeGround;
        if (engine::TileMap* tiles = _mainTilemap.Get()) tiles->SetTile(pos, cell->CanBePlaced() ? _greenTile : _redTile);
    }
    // One cell on taken or outside ground blocks the whole ghost. Other kinds of placeable fail
    // the cast and only get their cells and tiles updated.
    if (auto* ghost = dynamic_cast<PlaceableObject*>(&placeable)) ghost->SetGroundBlocked(groundBlocked);
    _inTakeArea = false;
}

std::vector<const engine::TileMap::Tile*> BuildingSystem::GetTilesBlock(const TileArea& area, const engine::TileMap& tilemap) {
    std::vector<const engine::TileMap::Tile*> tiles;
    // Negative sides count as zero and give an empty list. Otherwise the list has exactly sx * sy
    // * sz entries, with (x, y, z) at (z * sy + y) * sx + x: in a 2 by 3 by 1 box, (1, 2, 0) is
    // entry 5.
    const int sx = std::max(0, area.size.x), sy = std::max(0, area.size.y), sz = std::max(0, area.size.z);
    tiles.reserve(static_cast<size_t>(sx) * sy * sz);
    for (int z = 0; z < sz; ++z) {
        for (int y = 0; y < sy; ++y) {
            for (int x = 0; x < sx; ++x) {
                // A tile map is one layer: every z of the box reads the same tiles.
                tiles.push_back(tilemap.GetTile({area.position.x + x, area.position.y + y}));
            }
        }
    }
    return tiles;
}

} // namespace game
