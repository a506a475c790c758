#include "location/animals/AnimalStateWalk2.h"

#include "engine/core/Random.h"

namespace game {

bool AnimalStateWalk2::PickDestination(engine::Vector3& destination) {
    // Until a generated location gives it a rectangle, the animal keeps to its spawn zone: one
    // template serves the camp's spawner and the generated tiles.
    if (spawnZone.width <= 0.f || spawnZone.height <= 0.f) return AnimalStateWalk::PickDestination(destination);
    engine::Random& random = engine::Random::Shared();
    const float a = random.Range(0.f, spawnZone.width);
    const float b = random.Range(0.f, spawnZone.height);
    destination = {spawnZone.x + a, 0.f, spawnZone.y + b};
    return true;
}

} // namespace game
