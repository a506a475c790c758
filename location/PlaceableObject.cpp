/*
 * Turns a building into a ghost that can be dragged over the grid, and back into a solid object.
 * Setup or SetupForBuildingMove builds the footprint cells, the corners and the tint; OnStartDrag
 * and OnDrag then move it in snapped steps. Trigger contacts go into two lists: blockers, which
 * with the grid's ground verdict decide CanBePlaced, and cleanable resources, which are just
 * hidden. Changes to the blockers or the ground pass through UpdatePlaceable, which recolours the
 * ghost and tells listeners when the answer flips. Place ends the ghost state, while Cancel shows
 * the hidden resources again.
 */
#include "location/PlaceableObject.h"

#include <algorithm>
#include <cmath>

#include "core/CommonHelper.h"
#include "core/Constants.h"
#include "core/MessageBase.h"
#include "engine/assets/Instantiate.h"
#include "engine/async/Task.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/ObjectDrag.h"
#include "location/PlaceableCell.h"
#include "location/ResourceView.h"

namespace game {

namespace {
constexpr std::string_view kUnderlayName = "Wagon_Underlayer_00";
constexpr double kPrunePeriod = 0.5;
constexpr int kReDragDelayMs = 100;

ResourceView* CleanableResourceOf(const engine::Collider& collider) {
    ResourceView* resource = collider.GetComponent<ResourceView>();
    return resource && resource->IsCleanableResource() ? resource : nullptr;
}
} // namespace

void PlaceableObject::Reflect(engine::Fields& f) {
    // Whole cells, written as a vector in a template.
    engine::Vector3 size{static_cast<float>(_sizeInTiles.x), static_cast<float>(_sizeInTiles.y), static_cast<float>(_sizeInTiles.z)};
    f("_sizeInTiles", size);
    if (f.GetMode() == engine::Fields::Mode::Read) {
        // Rounding keeps a stored 2.9999 as 3 cells; a plain cast would make it 2.
        _sizeInTiles = {static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)), static_cast<int>(std::lround(size.z))};
    }
    f("_renderersRoot", _renderersRoot);
    f("_ghostMaterial", _ghostMaterial);
    f("_correctColor", _correctColor);
    f("_incorrectColor", _incorrectColor);
    f("_placeableCellPrefab", _placeableCellPrefab);
    f("_underlayRoot", _underlayRoot);
}

void PlaceableObject::OnDestroyed() {
    disp.Dispose();
    // Cells made for the ghost go with it.
    for (auto& cell : _placeableCells) {
        if (PlaceableCell* c = cell.Get()) scene().DestroyNow(c->gameObject());
    }
    _placeableCells.clear();
}

// --- state -----------------------------------------------------------------------------------

bool PlaceableObject::CanBePlaced() const { return _intersections.empty() && !_groundBlocked; }

// The order is i + j * width, as SetupPlaceableCells stores it. An entry is null where a copy
// could not be made or is gone.
std::vector<PlaceableCell*> PlaceableObject::PlaceableCells() const {
    std::vector<PlaceableCell*> cells;
    cells.reserve(_placeableCells.size());
    for (const auto& cell : _placeableCells) cells.push_back(cell.Get());
    return cells;
}

engine::Vector3 PlaceableObject::GetStartPosition() const {
    if (!_hasVertices) return {};
    // The lowest corner on the grid, whichever way the object is turned.
    engine::Vector3 best = transform().TransformPoint(_vertices[0]);
    for (const engine::Vector3& v : _vertices) {
        const engine::Vector3 world = transform().TransformPoint(v);
        // The smallest x + z wins. For a 2 by 2 box centred at the origin that is (-1, -1), with
        // sum -2, whichever vertex a quarter turn puts there. The small margin keeps the earlier
        // corner when two sums differ by rounding alone.
        if (world.x + world.z < best.x + best.z - 1e-4f) best = world;
    }
    return best;
}

engine::Vector3 PlaceableObject::CellSnapOffset() {
    // (1, 1, 1) stands for not worked out yet; a real result holds just 0 or -0.5, so the two
    // can't be confused. An even side has its middle on a cell edge and needs half a cell: 3 by 2
    // gives (0, 0, -0.5). The result is kept, so a later change of size does not alter it.
    if (_cellSnapOffset == engine::Vector3{1.f, 1.f, 1.f}) {
        _cellSnapOffset = {_sizeInTiles.x % 2 == 0 ? -0.5f : 0.f, 0.f, _sizeInTiles.z % 2 == 0 ? -0.5f : 0.f};
    }
    return _cellSnapOffset;
}

void PlaceableObject::SetGroundBlocked(bool blocked) {
    _groundBlocked = blocked;
    UpdatePlaceable();
}

void PlaceableObject::UpdatePlaceable() {
    const bool placeable = CanBePlaced();
    // Colours and listeners react to a flip alone: a second blocker on a blocked ghost ends here.
    if (placeable == _wasPlaceable) return;
    // Stored before SetCorrect, which calls the grid: should that lead back here with the same
    // answer, the call ends at the test above.
    _wasPlaceable = placeable;
    SetCorrect(placeable);
    _onBecamePlaceable.Invoke(placeable);
}

// --- set-up ----------------------------------------------------------------------------------

void PlaceableObject::SetupPlaceableCells() {
    for (auto& cell : _placeableCells) {
        if (PlaceableCell* c = cell.Get()) scene().DestroyNow(c->gameObject());
    }
    _placeableCells.clear();
    PlaceableCell* prefab = _placeableCellPrefab.Get();
    if (!prefab) return;
    engine::GameObject* parent = prefab->gameObject().parent();
    const int sx = std::max(0, _sizeInTiles.x), sz = std::max(0, _sizeInTiles.z);
    _placeableCells.resize(static_cast<size_t>(sx) * sz);
    for (int i = 0; i < sx; ++i) {
        for (int j = 0; j < sz; ++j) {
            engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), parent);
            if (!copy) continue;
            copy->SetActive(true);
            // Centres the cells on the parent's origin: a side of 3 gives -1, 0 and 1, a side of 2
            // gives -0.5 and 0.5.
            copy->transform().SetLocalPosition(
                {-static_cast<float>(sx) * 0.5f + 0.5f + static_cast<float>(i), 0.f, -static_cast<float>(sz) * 0.5f + 0.5f + static_cast<float>(j)});
            // Row by row along x: with 3 by 2, i = 2 and j = 1 go to index 5.
            _placeableCells[static_cast<size_t>(i + j * sx)] = copy->GetComponent<PlaceableCell>();
        }
    }
}

void PlaceableObject::GetColliderVertexPositionsLocal() {
    const engine::BoxCollider* box = GetComponent<engine::BoxCollider>();
    _hasVertices = box != nullptr;
    if (!box) return;
    const engine::Vector3 c = box->center(), s = box->size();
    // The four bottom corners, kept in local space so that GetStartPosition can turn them with the
    // object.
    _vertices = {engine::Vector3{c.x - s.x / 2, c.y - s.y / 2, c.z - s.z / 2}, engine::Vector3{c.x + s.x / 2, c.y - s.y / 2, c.z - s.z / 2},
                 engine::Vector3{c.x + s.x / 2, c.y - s.y / 2, c.z + s.z / 2}, engine::Vector3{c.x - s.x / 2, c.y - s.y / 2, c.z + s.z / 2}};
}

void PlaceableObject::ShowUnderlays(bool show) {
    engine::GameObject* root = _underlayRoot.Get();
    if (!root) return;
    // Inactive sprites are searched too, or the ones hidden for the ghost could not be found and
    // shown again.
    for (engine::SpriteRenderer* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        sprite->gameObject().SetActive(show);
    }
}

engine::MeshRenderer* PlaceableObject::FirstRenderer() const {
    engine::GameObject* root = _renderersRoot.Get();
    return root ? root->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

std::vector<engine::MeshRenderer*> PlaceableObject::GhostRenderers() const {
    engine::MeshRenderer* first = FirstRenderer();
    return first ? std::vector<engine::MeshRenderer*>{first} : std::vector<engine::MeshRenderer*>{};
}

// Must run before the ghost is tinted, or the tint would be stored as the original colour.
void PlaceableObject::TakeOriginalMaterials() {
    _originalMaterials.clear();
    if (engine::MeshRenderer* first = FirstRenderer()) _originalMaterials.push_back(first->color());
}

void PlaceableObject::RestoreOriginalMaterials() {
    engine::MeshRenderer* first = FirstRenderer();
    if (first && !_originalMaterials.empty()) first->SetColor(_originalMaterials.front());
}

void PlaceableObject::SetRenderersMaterial(engine::Color material) {
    for (engine::MeshRenderer* renderer : GhostRenderers()) renderer->SetColor(material);
}

void PlaceableObject::SetCorrect(bool correct) {
    if (_renderersRoot) {
        for (engine::MeshRenderer* renderer : GhostRenderers()) renderer->SetColor(correct ? _correctColor : _incorrectColor);
    }
    if (BuildingSystem* grid = BuildingSystem::current()) grid->TakeArea(*this);
}

void PlaceableObject::SetupGhostLook() {
    TakeOriginalMaterials();
    ShowUnderlays(false);
    SetRenderersMaterial(_ghostMaterial);
    // A new ghost starts as placeable, so the first blocker counts as a flip and recolours it.
    _wasPlaceable = true;
    SetCorrect(true);
    engine::Ref<PlaceableObject> self(this);
    // The area is taken again one frame later; the reference is tested because the ghost may be
    // destroyed in between.
    CallAfterFrames("TakeArea", 1, [self] {
        if (!self) return;
        if (BuildingSystem* grid = BuildingSystem::current()) grid->TakeArea(*self);
    });
}

void PlaceableObject::Setup() {
    // A ghost added to a building at run time finds its parts as a moved one does.
    BuildingView* building = GetComponent<BuildingView>();
    if (!_placeableCellPrefab) _placeableCellPrefab = GetComponentInChildren<PlaceableCell>(true);
    if (building && !_renderersRoot) {
        if (engine::GameObject* visual = building->CurrentLevelVisual()) {
            if (visual->childCount() > 1) _renderersRoot = visual->GetChild(1);
            if (!_underlayRoot) _underlayRoot = visual->Find(kUnderlayName);
        }
    }
    // Cells and corners come before the look, because SetupGhostLook hands the ghost to the grid
    // at once.
    SetupPlaceableCells();
    GetColliderVertexPositionsLocal();
    SetupGhostLook();
    if (!WatchesBlockers()) return;
    CallRepeating("UpdateCells", kPrunePeriod, kPrunePeriod, [this] { UpdateCells(); });
    engine::Ref<PlaceableObject> self(this);
    disp = CommonHelper::ListenEvent(ConstantMessages::MSG_LOCATION_TAKE_RESOURCE, [self](const MessageBase& message) {
        if (self) self->OnDestroyResourceHandler(dynamic_cast<ResourceView*>(message.sender.Get()));
    });
}

// Unlike Setup, this looks the cell template up afresh, takes its colours from the caller, and
// starts neither the repeating prune nor the resource message listener.
void PlaceableObject::SetupForBuildingMove(BuildingView& building, engine::Color ghostMaterial, engine::Color correctColor,
                                           engine::Color incorrectColor) {
    _placeableCellPrefab = GetComponentInChildren<PlaceableCell>(true);
    SetupPlaceableCells();
    _ghostMaterial = ghostMaterial;
    _correctColor = correctColor;
    _incorrectColor = incorrectColor;
    GetColliderVertexPositionsLocal();
    // The renderer root must be known before SetupGhostLook, which reads the original colour from
    // it.
    if (engine::GameObject* visual = building.CurrentLevelVisual()) {
        _renderersRoot = visual->childCount() > 1 ? visual->GetChild(1) : nullptr;
        _underlayRoot = visual->Find(kUnderlayName);
    }
    building.SetBuildingActionActive(false);
    SetupGhostLook();
}

void PlaceableObject::SetupRequiredComponents() {
    if (!GetComponent<ObjectDrag>()) gameObject().AddComponent<ObjectDrag>();
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body) body = gameObject().AddComponent<engine::Rigidbody>();
    // The drag sets the position directly, so physics must not move the body; the collider becomes
    // a trigger to report overlaps without pushing.
    body->SetIsKinematic(true);
    if (engine::BoxCollider* collider = GetComponent<engine::BoxCollider>()) collider->SetIsTrigger(true);
}

// --- dragging --------------------------------------------------------------------------------

void PlaceableObject::OnStartDrag(engine::Vector3 worldPosition) { _offset = transform().position() - worldPosition; }

void PlaceableObject::OnDrag(engine::Vector3 worldPosition) {
    BuildingSystem* grid = BuildingSystem::current();
    const engine::Vector3 snapped = grid ? grid->SnapCoordinateToGrid(worldPosition + _offset) : worldPosition + _offset;
    // The half-cell shift is turned with the object: after a quarter turn the -0.5 of an even x
    // side falls along world z.
    transform().SetPosition(snapped + transform().rotation() * CellSnapOffset());
    if (grid) grid->TakeArea(*this);
}

// --- blocking --------------------------------------------------------------------------------

bool PlaceableObject::IsIgnored(const engine::Collider& other) { return other.layer() == engine::LayerMask::NameToLayer(Constants::GROUND_LAYER_NAME); }

void PlaceableObject::Touch(engine::Collider& other, bool entered) {
    if (_isPlaced || IsIgnored(other)) return;
    // The ghost hears the contacts of its own collider and of its cells: a thing stays listed
    // until the last of them has let go of it, so nothing flickers while it passes from one to
    // another.
    auto count = [entered](int& touches) {
        // An enter adds one, and other calls just ensure at least one. A rock entered by the
        // ghost's collider and two cells stands at 3 and needs three exits.
        if (entered) ++touches;
        else touches = std::max(touches, 1);
    };
    if (ResourceView* resource = CleanableResourceOf(other)) {
        auto it = std::find_if(_intersectedResources.begin(), _intersectedResources.end(),
                               [&](const HiddenResource& r) { return r.resource.Get() == resource; });
        if (it == _intersectedResources.end()) {
            _intersectedResources.push_back({engine::Ref<ResourceView>(resource), 0});
            it = std::prev(_intersectedResources.end());
            // Hidden once, at the first contact; the matching last exit shows it again.
            resource->ActivateVisual(false);
        }
        count(it->touches);
        return;
    }
    auto it = std::find_if(_intersections.begin(), _intersections.end(),
                           [&](const Contact& c) { return c.collider.Get() == &other; });
    if (it == _intersections.end()) {
        _intersections.push_back({engine::Ref<engine::Collider>(&other), 0});
        it = std::prev(_intersections.end());
    }
    count(it->touches);
    UpdatePlaceable();
}

void PlaceableObject::OnTriggerExit(engine::Collider& other) {
    if (_isPlaced) return;
    auto hidden = std::find_if(_intersectedResources.begin(), _intersectedResources.end(),
                               [&](const HiddenResource& r) { return r.resource && &r.resource->gameObject() == &other.gameObject(); });
    if (hidden != _intersectedResources.end()) {
        if (--hidden->touches > 0) return;
        if (ResourceView* resource = hidden->resource.Get()) resource->ActivateVisual(true);
        _intersectedResources.erase(hidden);
        return;
    }
    auto it = std::find_if(_intersections.begin(), _intersections.end(), [&](const Contact& c) { return c.collider.Get() == &other; });
    // An exit from something not listed, such as the ground, ends here, as does one that leaves
    // other touches.
    if (it == _intersections.end() || --it->touches > 0) return;
    _intersections.erase(it);
    UpdatePlaceable();
}

// Drops the blocker whatever its touch count, for a collider whose exits should not be waited for.
void PlaceableObject::RemoveIntersection(const engine::Collider* collider) {
    auto it = std::find_if(_intersections.begin(), _intersections.end(), [&](const Contact& c) { return c.collider.Get() == collider; });
    if (it == _intersections.end()) return;
    _intersections.erase(it);
    UpdatePlaceable();
}

void PlaceableObject::UpdateCells() {
    // Every blocker that is gone goes from the list, and the ghost hears that it is free.
    std::erase_if(_intersections, [](const Contact& c) { return !c.collider; });
    std::erase_if(_intersectedResources, [](const HiddenResource& r) { return !r.resource; });
    UpdatePlaceable();
}

void PlaceableObject::OnDestroyResourceHandler(ResourceView* res) {
    if (!res) return;
    // The resource is being taken, so its entry goes without showing its visual again.
    std::erase_if(_intersectedResources, [&](const HiddenResource& r) { return r.resource.Get() == res; });
    if (engine::Collider* collider = res->GetComponent<engine::Collider>()) {
        RemoveIntersection(collider);
        for (auto& cell : _placeableCells) {
            // The cells get the exit by hand, since each keeps its own list of blockers.
            if (PlaceableCell* c = cell.Get()) c->OnTriggerExit(*collider);
        }
    }
    RunAsync(ReDragAfterResourceGone(engine::Ref<PlaceableObject>(this)));
}

engine::Task<void> PlaceableObject::ReDragAfterResourceGone(engine::Ref<PlaceableObject> self) {
    // The resource's object goes a tenth of a second after its message.
    co_await engine::Delay(kReDragDelayMs);
    if (!self) co_return;
    // OnDrag adds the offset back, so this snaps the present position again: at x = 6 with an
    // offset of 0.5 it passes 5.5 and snaps 6.
    self->OnDrag(self->transform().position() - self->_offset);
}

// --- ending ----------------------------------------------------------------------------------

void PlaceableObject::Place() {
    if (ObjectDrag* drag = GetComponent<ObjectDrag>()) scene().DestroyNow(*drag);
    // Set before the body goes and the collider turns solid, so contacts reported from here on are
    // ignored.
    _isPlaced = true;
    if (engine::Rigidbody* body = GetComponent<engine::Rigidbody>()) scene().DestroyNow(*body);
    if (engine::BoxCollider* collider = GetComponent<engine::BoxCollider>()) collider->SetIsTrigger(false);
    RestoreOriginalMaterials();
    ShowUnderlays(true);
    for (auto& cell : _placeableCells) {
        if (PlaceableCell* c = cell.Get()) scene().DestroyNow(c->gameObject());
    }
    _placeableCells.clear();
    CancelCalls("UpdateCells");
    disp.Dispose();
    // Raised last, so listeners find the object solid, in its own colours and without cells.
    OnPlaced.Invoke();
}

// Shows the resources the ghost had hidden and forgets them, so a second call does nothing.
void PlaceableObject::Cancel() {
    for (auto& hidden : _intersectedResources) {
        if (ResourceView* resource = hidden.resource.Get()) resource->ActivateVisual(true);
    }
    _intersectedResources.clear();
}

} // namespace game
