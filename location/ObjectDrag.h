#pragma once
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace game {

// Drags its object over the camp floor in whole cells: the offset from the ground point where the
// pointer went down is kept, and each drag move snaps the object to the cell under the pointer.
// The camp's selector drives the ghost itself; this handler answers only what it is told.
class ObjectDrag : public engine::Component {
public:
    // The pointer went down on the object at that ground point.
    void OnPointerDown(engine::Vector3 groundPoint);
    // The pointer moved to that ground point.
    void OnPointerDrag(engine::Vector3 groundPoint);

private:
    engine::Vector3 _offset;
};

} // namespace game
