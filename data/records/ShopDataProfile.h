#pragma once
#include <string>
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

// A pack of coins the shop hands out for its product.
struct HardCoinPack {
    std::string ProductId;
    int Coins = 0;
};

// A product of the shop: its id and the text that shows its price.
struct ShopProduct {
    std::string Id;
    std::string PriceTextId;
};

// The shop's design table: the free items in hand-out order (an item of "id-item-hard-coins"
// stands for that many coins) and the daily deal sets (the shop shows the first).
struct ShopDataProfile {
    DesignItems FreeItemQueue;
    std::vector<DealSet> DealSets;
    std::vector<HardCoinPack> HardCoinPacks;   // in the order of the shop's coin-pack cells
    std::vector<ShopProduct> Products;

    // The product with that id, or null.
    const ShopProduct* FindProduct(const std::string& id) const {
        for (const ShopProduct& p : Products) {
            if (p.Id == id) return &p;
        }
        return nullptr;
    }
};

} // namespace game
