#pragma once
#include <memory>
#include <vector>

#include "data/saves/ISerializer.h"
#include "data/saves/ServerPlayerOffersInfo.h"

namespace game {

class IRecordProfiles;
class Item;

// Which free item of the shop comes next, and whether it can be taken now.
struct FreeItemInfo {
    // An item of the design table; null when the table has no free items.
    std::shared_ptr<const Item> CurrentFreeItem;
    bool UnlockedNow = false;
    // Seconds until the item unlocks; 0 or less once the wait is over.
    int LastUnlockSeconds = 0;
};

// The player's shop state: the price of the next order slot and the walk through the queue of
// free items, one every eight hours, repeating in table order.
class ShopData : public ISerializer<ServerPlayerShopInfo> {
public:
    static constexpr int BUY_ORDER_SLOT_FIRST_PRICE = 25;
    static constexpr int FREE_BUY_MINIMUM_INVERVAL = 28800;   // seconds between two free items

    // order slots: 25, 50, 100, 200, ...
    // The next slot's price; a price not set yet reads as 25, which is stored.
    int OrderSlotPrice();
    int GetOrderSlotPrice() { return OrderSlotPrice(); }
    // After a bought slot: a price not set yet becomes 50, any other doubles (up to the largest
    // 32-bit value).
    void OrderSlotIncrementPrice();

    // free items
    // Builds the queue on the first question; a stored position the table no longer has
    // (it shrank between versions) starts the queue again.
    FreeItemInfo GetCurrentFreeItem(const IRecordProfiles& gameData);
    // Queue = 0, 1, ..., n - 1 in table order; position 0.
    void RemixQueueAndResetIndex(const IRecordProfiles& gameData);
    // After a free item was taken: on to the next (from the start after the last), taken now.
    void SetNextFreeItem(const IRecordProfiles& gameData);

    int FreeItemIndex() const { return _freeItemIndex; }
    const std::vector<int>& FreeItemsQueue() const { return _freeItemsQueue; }
    // Game-clock seconds of the last free item; 0 = never, so the first one is ready at once.
    int FreeItemsLastBuyTime() const { return _freeItemsLastBuyTime; }

    // save record
    // Writes a price not set yet as 25.
    ServerPlayerShopInfo Serialize() const override;
    // Copied as stored; the offers and the shop read no design data here.
    void Deserialize(const ServerPlayerShopInfo& record, const SerializerParams& prms) override;

private:
    int _orderSlotPrice = 0;   // 0: not set yet
    int _freeItemIndex = 0;
    std::vector<int> _freeItemsQueue;
    int _freeItemsLastBuyTime = 0;
};

} // namespace game
