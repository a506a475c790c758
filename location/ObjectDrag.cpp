/*
 * Moves its object with the pointer: OnPointerDown must come first, since OnPointerDrag adds the
 * offset it stored, and with no current grid the object moves unsnapped.
 */
#include "location/ObjectDrag.h"

#include "engine/scene/Transform.h"
#include "location/BuildingSystem.h"

namespace game {

void ObjectDrag::OnPointerDown(engine::Vector3 groundPoint) { _offset = transform().position() - groundPoint; }

void ObjectDrag::OnPointerDrag(engine::Vector3 groundPoint) {
    BuildingSystem* grid = BuildingSystem::current();
    transform().SetPosition(grid ? grid->SnapCoordinateToGrid(groundPoint + _offset) : groundPoint + _offset);
}

} // namespace game
