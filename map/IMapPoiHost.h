#pragma once

namespace engine {
class Transform;
}

namespace game {

class AdventureMapData;

// What the points of interest ask of the map that set them up: which map they are on, and the van
// that may move again once a point has handed out its content.
class IMapPoiHost {
public:
    virtual ~IMapPoiHost() = default;
    virtual int MapIndex() const = 0;
    virtual AdventureMapData* MapData() const = 0;
    // The van may drive again: its straight route line goes and the camera is free.
    virtual void UnlockPlayer() = 0;
    // The travel graph is rebuilt a few frames later (a visited point opened its tiles).
    virtual void RescanGraph() = 0;
    // The van, where rewards fly to; null without one.
    virtual engine::Transform* PlayerTransform() const = 0;
};

} // namespace game
