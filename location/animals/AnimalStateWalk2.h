#pragma once
#include "engine/math/Rect.h"
#include "location/animals/AnimalStateWalk.h"

namespace game {

// The animal walks to a random point of a rectangle of the ground (x is world x, y world z): the
// rectangle of its tile in the generated location. Without one it walks its spawn zone.
class AnimalStateWalk2 : public AnimalStateWalk {
public:
    void SetMoveRect(engine::Rect rect) { spawnZone = rect; }
    engine::Rect MoveRect() const { return spawnZone; }

protected:
    bool PickDestination(engine::Vector3& destination) override;

private:
    engine::Rect spawnZone;   // given by the location generator
};

} // namespace game
