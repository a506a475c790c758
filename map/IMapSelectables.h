#pragma once

namespace game {

// What a tap on the adventure map tells apart, besides its tiles (IMapTile): each marks the
// scene component of one kind of map object.

// The player's van on the map.
class IAdventureMapPlayer {
public:
    virtual ~IAdventureMapPlayer() = default;
};

// A point of interest: a chest, a story site, an enemy camp, a boss, an opponent's camp.
class IMapPointOfInterest {
public:
    virtual ~IMapPointOfInterest() = default;
};

// The area around a point of interest where the van stops when the player taps it.
class IMapPoiTrigger {
public:
    virtual ~IMapPoiTrigger() = default;
};

// The castle of the map.
class IAdventureMapCastle {
public:
    virtual ~IAdventureMapCastle() = default;
};

} // namespace game
