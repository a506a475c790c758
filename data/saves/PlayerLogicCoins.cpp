// Coins, and what coins buy without a screen in between: order and storage slots, resources,
// and the grants offers and rewards reuse.
#include <algorithm>
#include <limits>
#include <optional>

#include "core/Constants.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/records/ShopData.h"
#include "data/records/ShopDataProfile.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/ProfileRepair.h"
#include "engine/platform/Log.h"

namespace game {

void PlayerLogic::AddCoins(int coins) {
    if (ChangeCoins(coins)) StartSave();
}

bool PlayerLogic::ChangeCoins(int coins) {
    const long long balance = _coins.Value();
    const long long after = balance + coins;
    if (coins < 0 && after < 0) {
        engine::Log::Error("Taking " + std::to_string(-static_cast<long long>(coins)) + " coins from a balance of " +
                           std::to_string(balance) + " is refused");
        return false;
    }
    // A balance at the top stays there instead of wrapping round into debt.
    _coins.SetValue(static_cast<int>(std::min<long long>(after, std::numeric_limits<int>::max())));
    return true;
}

bool PlayerLogic::BuyOrderSlot(int coins) {
    // The slot costs what the shop's record says; the price the screen showed must be that one.
    const int price = _shopData->OrderSlotPrice();
    if (coins != price) {
        engine::Log::Error("An order slot is offered for " + std::to_string(price) + " coins, not " +
                           std::to_string(coins) + ": the purchase is refused");
        return false;
    }
    if (_coins.Value() < price) return false;
    if (_orderSlots.Value() >= ProfileLimits::kMaxOrderSlots) {
        engine::Log::Warning("The order slots are at their most: the purchase is refused");
        return false;
    }
    AddCoins(-price);
    AddOrderSlots(1);
    _shopData->OrderSlotIncrementPrice();
    StartSave();
    return true;
}

int PlayerLogic::GetStorageSlotsLinePrice(int storageIndex) const {
    const auto& storages = _inventory->Storages();
    if (storageIndex < 0 || storageIndex >= static_cast<int>(storages.size())) {
        engine::Log::Error("There is no storage " + std::to_string(storageIndex) + " to price");
        return 0;
    }
    // Each bought line of slots costs one step more than the one before.
    const int linesBought = (storages[storageIndex]->OpenSlots() - Constants::INIT_STORAGE_SLOTS_COUNT) /
                            Constants::PURCHASE_SLOTS_COUNT;
    return linesBought * Constants::PURCHASE_SLOTS_PRICE + Constants::PURCHASE_SLOTS_PRICE;
}

std::optional<int> PlayerLogic::DealPrice(std::string_view itemId) const {
    if (!_gameData) return std::nullopt;
    const auto& sets = _gameData->ShopDataProfile().DealSets;
    // The shop shows the first set only.
    if (sets.empty()) return std::nullopt;
    for (const DealItem& deal : sets.front().DealItems) {
        if (deal.Item && deal.Item->Id() == itemId) return deal.Cost;
        if (deal.ItemNext && deal.ItemNext->Id() == itemId) return deal.CostNext;
    }
    return std::nullopt;
}

bool PlayerLogic::BuyResources(std::string_view itemId, int hardCoinsPrice) {
    // A deal's price is the design table's; the one the screen showed must be that one. An item
    // the table does not sell keeps the shown price, which must not be a gift of coins.
    const std::optional<int> dealPrice = DealPrice(itemId);
    if (dealPrice && *dealPrice != hardCoinsPrice) {
        engine::Log::Error("The deal " + std::string(itemId) + " costs " + std::to_string(*dealPrice) + " coins, not " +
                           std::to_string(hardCoinsPrice) + ": the purchase is refused");
        return false;
    }
    const int price = dealPrice.value_or(hardCoinsPrice);
    if (price < 0) {
        engine::Log::Error("A purchase of " + std::string(itemId) + " for a negative price (" + std::to_string(price) +
                           " coins) is refused");
        return false;
    }
    if (_coins.Value() < price) return false;
    const ItemProfile* profile = _gameData ? _gameData->GetItemProfile(itemId) : nullptr;
    if (!profile) {
        engine::Log::Error("There is no item " + std::string(itemId) + " to buy");
        return false;
    }
    // Paid for, the item must have a place: a full storage takes no coins.
    ItemPtr item = ItemInventory::CreateItem(Item(profile, 1), _gameData.Get());   // logs an item without a profile
    Storage* storage = _inventory->DefaultStorage();
    const ItemPtr bought[] = {item};
    if (!item || !storage || !storage->CanAdd(bought) || !storage->AddToStack(item, true)) {
        engine::Log::Info("The storage has no room for " + std::string(itemId) + " (text-id-info-storage-is-full)");
        return false;
    }
    // The shop saves with its next change; nothing is written here.
    ChangeCoins(-price);
    return true;
}

void PlayerLogic::BuyFreeItem() {
    if (!_gameData) return;
    // The shop offers this only while the free item is unlocked; the wait is its business.
    const FreeItemInfo info = _shopData->GetCurrentFreeItem(*_gameData);
    if (info.CurrentFreeItem && info.CurrentFreeItem->ItemProfile()) {
        if (info.CurrentFreeItem->ItemProfile()->Id() == Constants::ITEM_ID_HARD_COINS) {
            AddCoins(info.CurrentFreeItem->Amount());
        } else {
            CopyIntoDefaultStorage(*info.CurrentFreeItem);
        }
    }
    _shopData->SetNextFreeItem(*_gameData);
    StartSave();
    SendFreeItemUnlockedNotification(ShopData::FREE_BUY_MINIMUM_INVERVAL);
}

void PlayerLogic::AddItems(const DesignItems& items, bool needSave) {
    for (const auto& item : items) {
        if (!item || !item->ItemProfile()) continue;
        const std::string& id = item->ItemProfile()->Id();
        // Coins and storage slots are granted by their own operations, never as stock.
        if (id == Constants::ITEM_ID_STORAGE_SLOT || id == Constants::ITEM_ID_HARD_COINS) continue;
        CopyIntoDefaultStorage(*item);
        IncrementCreatedToolCount(item->ItemProfile());
    }
    if (needSave) StartSave();
}

void PlayerLogic::AddOrderSlots(int slotsCount) {
    // A file never holds more than the limit, so no grant goes past it either.
    _orderSlots.SetValue(static_cast<int>(std::clamp<int64_t>(int64_t{_orderSlots.Value()} + slotsCount,
                                                              std::numeric_limits<int>::min(),
                                                              ProfileLimits::kMaxOrderSlots)));
    StartSave();
}

void PlayerLogic::AddStorageSlots(int slotsCount) {
    if (Storage* storage = _inventory->DefaultStorage()) storage->AddOpenSlots(slotsCount);
    StartSave();
}

void PlayerLogic::CopyIntoDefaultStorage(const IItem& item) {
    ItemPtr copy = ItemInventory::CreateItem(item, _gameData.Get());   // logs an item without a profile
    if (copy) _inventory->GrantItem(copy);
}

} // namespace game
