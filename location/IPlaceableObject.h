#pragma once
#include "engine/math/Vector.h"

namespace game {

// A building being placed or moved, which the player drags over the ground: the object selector
// finds it under the finger when the press begins and hands it each ground point the finger
// passes.
class IPlaceableObject {
public:
    virtual ~IPlaceableObject() = default;

    // The press that starts the drag, at the world point where the finger met the building.
    virtual void OnStartDrag(engine::Vector3 worldPosition) = 0;
    // The finger moved on: the ground point now under it.
    virtual void OnDrag(engine::Vector3 worldPosition) = 0;
};

} // namespace game
