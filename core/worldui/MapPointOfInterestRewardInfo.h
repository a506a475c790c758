#pragma once

namespace game {

class ItemProfile;

// One reward of a point of interest on the adventure map: an item and its amount, or coins.
struct MapPointOfInterestRewardInfo {
    const game::ItemProfile* ItemProfile = nullptr;  // none for a coin reward
    int HardCoins = 0;
    int Amount = 0;

    int GetAmount() const { return Amount; }
};

} // namespace game
