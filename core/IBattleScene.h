#pragma once

#include "engine/rx/Event.h"

namespace engine {
class Component;
}

namespace game {

// Marks the adventure-map point that opens a battle against the mobs that hold it.
class IMapPointOfInterestEnemy {
public:
    virtual ~IMapPointOfInterestEnemy() = default;
};

// Marks the adventure-map point of a generated player-versus-player opponent.
class IMapPointOfInterestPvPOpponent {
public:
    virtual ~IMapPointOfInterestPvPOpponent() = default;
};

// The controller on a battle object (a mob battle or a player-versus-player one), loaded from a
// bundle; it starts the battle at the map point once its object is switched on.
class IBattleController {
public:
    virtual ~IBattleController() = default;

    virtual void Setup(engine::Component* poi) = 0;
};

// The popup before a battle: the party, the foes, the rewards and the fight button. The map opens
// it by its path, sets it up with the point and starts the battle when the fight button is pressed.
class IBattleStartPopup {
public:
    virtual ~IBattleStartPopup() = default;

    virtual void Setup(engine::Component* poi) = 0;
    virtual engine::Event<>& OnFightButtonPressed() = 0;
};

} // namespace game
