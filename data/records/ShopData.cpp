/*
 * Prices the next order slot and walks the queue of free items, which holds indices into the
 * design table. GetCurrentFreeItem builds or repairs the queue and reports the wait;
 * SetNextFreeItem moves on and restarts that wait. Loading copies the record unchecked, so bad
 * values are dealt with when they are read.
 */
#include "data/records/ShopData.h"

#include <limits>
#include <string>

#include "core/DateTimeHelper.h"
#include "data/records/IRecordProfiles.h"
#include "data/records/ShopDataProfile.h"
#include "engine/platform/Log.h"

namespace game {

// --- order slots ----------------------------------------------------------------------------

int ShopData::OrderSlotPrice() {
    if (_orderSlotPrice <= 0) _orderSlotPrice = BUY_ORDER_SLOT_FIRST_PRICE;
    return _orderSlotPrice;
}

void ShopData::OrderSlotIncrementPrice() {
    if (_orderSlotPrice <= 0) {
        // An unset price stands for the first price of 25, so the next one is 50, whether or not
        // OrderSlotPrice was asked before.
        _orderSlotPrice = 2 * BUY_ORDER_SLOT_FIRST_PRICE;
    } else if (_orderSlotPrice > std::numeric_limits<int>::max() / 2) {
        // Doubling anything above 1073741823 would overflow a signed int, so the price stops at
        // 2147483647.
        _orderSlotPrice = std::numeric_limits<int>::max();
    } else {
        _orderSlotPrice *= 2;
    }
}

// --- free items -----------------------------------------------------------------------------

FreeItemInfo ShopData::GetCurrentFreeItem(const IRecordProfiles& gameData) {
    const auto& table = gameData.ShopDataProfile().FreeItemQueue;
    if (table.empty()) {
        engine::Log::Error("The shop's design table has no free items");
        return {};
    }
    if (_freeItemsQueue.empty()) RemixQueueAndResetIndex(gameData);
    const int size = static_cast<int>(table.size());
    const bool indexValid = _freeItemIndex >= 0 && _freeItemIndex < static_cast<int>(_freeItemsQueue.size());
    // The position is tested first, as the queue may not be read with a bad one. A queue entry of
    // 4 in a table cut to 3 items is refused too.
    if (!indexValid || _freeItemsQueue[_freeItemIndex] < 0 || _freeItemsQueue[_freeItemIndex] >= size) {
        engine::Log::Warning("The saved free-item queue does not fit the shop's table of " + std::to_string(size) +
                             " items; it starts again");
        // The table is not empty here, so position 0 of the rebuilt queue is valid for the lookup
        // below.
        RemixQueueAndResetIndex(gameData);
    }
    FreeItemInfo info;
    info.CurrentFreeItem = table[_freeItemsQueue[_freeItemIndex]];
    // A clock set back counts as no time passed, so the wait is never longer than the interval.
    info.LastUnlockSeconds = FREE_BUY_MINIMUM_INVERVAL - DateTimeHelper::GetElapsedSeconds(_freeItemsLastBuyTime);
    // With 10000 seconds elapsed, 18800 remain and the item is locked; at 28800 the rest is 0 and
    // it unlocks. A last time of 0 unlocks whatever the remainder.
    info.UnlockedNow = _freeItemsLastBuyTime == 0 || info.LastUnlockSeconds <= 0;
    return info;
}

void ShopData::RemixQueueAndResetIndex(const IRecordProfiles& gameData) {
    const int size = static_cast<int>(gameData.ShopDataProfile().FreeItemQueue.size());
    _freeItemsQueue.clear();
    for (int i = 0; i < size; ++i) _freeItemsQueue.push_back(i);
    _freeItemIndex = 0;
}

void ShopData::SetNextFreeItem(const IRecordProfiles& gameData) {
    ++_freeItemIndex;
    // With three items, position 2 becomes 3 and wraps to 0. The rebuild also picks up the table's
    // current size.
    if (_freeItemIndex >= static_cast<int>(_freeItemsQueue.size())) RemixQueueAndResetIndex(gameData);
    _freeItemsLastBuyTime = DateTimeHelper::GetNowSeconds();
}

// --- save record ----------------------------------------------------------------------------

ServerPlayerShopInfo ShopData::Serialize() const {
    ServerPlayerShopInfo record;
    record.FreeItemCurIndex = _freeItemIndex;
    record.FreeItemsQueue = _freeItemsQueue;
    record.FreeItemsLastBuyTime = _freeItemsLastBuyTime;
    // Being const, this puts the default into the record and leaves the stored price unset.
    record.OrderSlotPrice = _orderSlotPrice <= 0 ? BUY_ORDER_SLOT_FIRST_PRICE : _orderSlotPrice;
    return record;
}

void ShopData::Deserialize(const ServerPlayerShopInfo& record, const SerializerParams& /*prms*/) {
    _freeItemIndex = record.FreeItemCurIndex;
    _freeItemsQueue = record.FreeItemsQueue;
    _freeItemsLastBuyTime = record.FreeItemsLastBuyTime;
    _orderSlotPrice = record.OrderSlotPrice;
}

} // namespace game
