/*
 * Keeps the list of colliders blocking one cell and has the grid repaint the ghost when the cell
 * turns from free to blocked or back. Trigger events feed the list after IsPassable has sifted
 * them. Between those two turns the list may change without a repaint.
 */
#include "location/PlaceableCell.h"

#include <algorithm>

#include "core/Constants.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/reflect/Fields.h"
#include "location/BuildingSystem.h"
#include "location/PlaceableObject.h"
#include "location/ResourceView.h"

namespace game {

void PlaceableCell::Reflect(engine::Fields& /*f*/) {}

bool PlaceableCell::IsPassable(const engine::Collider& other) {
    if (other.layer() == engine::LayerMask::NameToLayer(Constants::GROUND_LAYER_NAME)) return true;
    const ResourceView* resource = other.GetComponent<ResourceView>();
    return resource && resource->IsCleanableResource();
}

void PlaceableCell::OnTriggerEnter(engine::Collider& other) {
    if (IsPassable(other)) return;
    // One entry per collider, so that a single exit frees it.
    const bool listed = std::any_of(_intersections.begin(), _intersections.end(),
                                    [&](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; });
    if (listed) return;
    _intersections.emplace_back(&other);
    // A second blocker changes nothing to see, so just the step from none to one repaints.
    if (_intersections.size() == 1) RepaintGhost();
}

void PlaceableCell::OnTriggerExit(engine::Collider& other) {
    const bool wasFree = _intersections.empty();
    // Emptied references are dropped as well, or a destroyed collider would keep the cell blocked.
    std::erase_if(_intersections, [&](const engine::Ref<engine::Collider>& c) { return !c || c.Get() == &other; });
    if (!wasFree && _intersections.empty()) RepaintGhost();
}

void PlaceableCell::RepaintGhost() {
    // The cell's tile turns with it, whatever the ghost as a whole heard first.
    PlaceableObject* ghost = GetComponentInParent<PlaceableObject>(true);
    BuildingSystem* grid = BuildingSystem::current();
    if (ghost && grid) grid->TakeArea(*ghost);
}

} // namespace game
