#include "location/SpawnZone.h"

#include "engine/core/Random.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {

// A point of the unit ball by rejection: uniform in volume, and its direction uniform too.
engine::Vector3 RandomInUnitBall(engine::Random& random) {
    for (;;) {
        const engine::Vector3 p{random.Range(-1.f, 1.f), random.Range(-1.f, 1.f), random.Range(-1.f, 1.f)};
        const float sq = p.sqrMagnitude();
        if (sq <= 1.f && sq > 1e-8f) return p;
    }
}

} // namespace

void CubeSpawnZone::Reflect(engine::Fields& f) { f("_surfaceOnly", _surfaceOnly); }

engine::Vector3 CubeSpawnZone::SpawnPoint() {
    engine::Random& random = engine::Random::Shared();
    engine::Vector3 p;
    p.x = random.Range(-0.5f, 0.5f);
    p.y = random.Range(-0.5f, 0.5f);
    p.z = random.Range(-0.5f, 0.5f);
    if (_surfaceOnly) {
        // Out to the face on the point's side of one axis.
        float* axes[] = {&p.x, &p.y, &p.z};
        float& c = *axes[random.Range(0, 3)];
        c = c < 0.f ? -0.5f : 0.5f;
    }
    return transform().TransformPoint(p);
}

void SphereSpawnZone::Reflect(engine::Fields& f) { f("_surfaceOnly", _surfaceOnly); }

engine::Vector3 SphereSpawnZone::SpawnPoint() {
    engine::Vector3 p = RandomInUnitBall(engine::Random::Shared());
    if (_surfaceOnly) p = p * (1.f / p.magnitude());
    return transform().TransformPoint(p);
}

void CompositeSpawnZone::Reflect(engine::Fields& f) { f("_spawnZones", _spawnZones); }

engine::Vector3 CompositeSpawnZone::SpawnPoint() {
    std::vector<SpawnZone*> live;
    for (const auto& zone : _spawnZones) {
        if (zone && zone.Get() != this) live.push_back(zone.Get());
    }
    if (live.empty()) {
        // Nothing to choose from: the zone's own place is the only sensible answer.
        engine::Log::Error("Spawn zone " + gameObject().GetPath() + " has no zones to choose from");
        return transform().position();
    }
    return live[static_cast<size_t>(engine::Random::Shared().Range(0, static_cast<int>(live.size())))]->SpawnPoint();
}

} // namespace game
