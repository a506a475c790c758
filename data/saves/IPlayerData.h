#pragma once

namespace game {

// The read side of the player's profile. The one player service answers it together with
// IPlayerLogic, so a change made through either is seen at once through the other. Its queries
// join here as the profile is built.
class IPlayerData {
public:
    virtual ~IPlayerData() = default;
};

} // namespace game
