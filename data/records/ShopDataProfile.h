#pragma once
#include <vector>

#include "data/items/DesignItems.h"

namespace game {

class ItemProfile;

// One daily deal: an item for coins, and what the deal offers instead once the player has what
// the item stands for (the character deal).
struct DealItem {
    const ItemProfile* Item = nullptr;
    int Cost = 0;
    const ItemProfile* ItemNext = nullptr;
    int CostNext = 0;
};

struct DealSet {
    std::vector<DealItem> DealItems;
};

// The shop's design table: the free items in hand-out order (an item of "id-item-hard-coins"
// stands for that many coins) and the daily deal sets (the shop shows the first).
struct ShopDataProfile {
    DesignItems FreeItemQueue;
    std::vector<DealSet> DealSets;
};

} // namespace game
