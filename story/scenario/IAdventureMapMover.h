#pragma once

namespace game {

// The adventure map's van as a story dialogue sees it: held still while the dialogue plays.
class IAdventureMapMover {
public:
    virtual ~IAdventureMapMover() = default;
    virtual void SetCanMove(bool canMove) = 0;
};

} // namespace game
