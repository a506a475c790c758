#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/rx/Event.h"

namespace game {

class BuildingView;
class PlaceableCell;

// The placement ghost of a building being placed or moved, as the placement grid and the camp's
// selector see it: its footprint, whether it may be put down, and the drag that moves it.
class IPlaceableObject {
public:
    virtual ~IPlaceableObject() = default;

    // state
    virtual bool IsPlaced() const = 0;
    // Nothing blocks the ghost.
    virtual bool CanBePlaced() const = 0;
    // The footprint in cells; x and z are used.
    virtual engine::Vector3Int Size() const = 0;
    // The world corner where the footprint's first cell starts.
    virtual engine::Vector3 GetStartPosition() const = 0;
    // One per footprint cell, index i + j * size x (a cell that is gone reads null).
    virtual std::vector<PlaceableCell*> PlaceableCells() const = 0;
    // Where the object sits from the centre of the cell under the finger: half a cell back on an
    // axis of even size.
    virtual engine::Vector3 CellSnapOffset() = 0;
    // Raised with false when the ghost becomes blocked and with true when it becomes free.
    virtual engine::Event<bool>& OnBecamePlaceable() = 0;

    // set-up by the grid
    virtual void Setup() = 0;
    virtual void SetupForBuildingMove(BuildingView& building, engine::Color ghostMaterial, engine::Color correctColor,
                                      engine::Color incorrectColor) = 0;
    virtual void SetSize(engine::Vector3Int size) = 0;

    // ending
    virtual void Place() = 0;
    virtual void Cancel() = 0;

    // dragging: the ground point under the finger
    virtual void OnStartDrag(engine::Vector3 worldPosition) = 0;
    virtual void OnDrag(engine::Vector3 worldPosition) = 0;
};

} // namespace game
