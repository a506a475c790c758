#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// A place that hands out random points, for animals to appear at and walk to. The zone's
// transform (position, rotation, scale) turns its unit shape into the area in the world.
class SpawnZone : public engine::Component {
public:
    // A new random point in world space.
    virtual engine::Vector3 SpawnPoint() = 0;
};

// Points in (or on the faces of) the unit cube around the zone's origin.
class CubeSpawnZone : public SpawnZone {
public:
    engine::Vector3 SpawnPoint() override;
    void Reflect(engine::Fields& f) override;
    void SetSurfaceOnly(bool value) { _surfaceOnly = value; }

private:
    bool _surfaceOnly = false;
};

// Points in (or on) the sphere of radius 1 around the zone's origin.
class SphereSpawnZone : public SpawnZone {
public:
    engine::Vector3 SpawnPoint() override;
    void Reflect(engine::Fields& f) override;
    void SetSurfaceOnly(bool value) { _surfaceOnly = value; }

private:
    bool _surfaceOnly = false;
};

// The point of one of its zones, each as likely as the others.
class CompositeSpawnZone : public SpawnZone {
public:
    engine::Vector3 SpawnPoint() override;
    void Reflect(engine::Fields& f) override;
    void SetSpawnZones(std::vector<engine::Ref<SpawnZone>> zones) { _spawnZones = std::move(zones); }

private:
    std::vector<engine::Ref<SpawnZone>> _spawnZones;
};

} // namespace game
