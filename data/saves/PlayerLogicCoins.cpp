// Coins, and what coins buy without a screen in between: order and storage slots, resources,
// and the grants offers and rewards reuse.
#include "core/Constants.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/saves/PlayerLogic.h"
#include "engine/platform/Log.h"

namespace game {

void PlayerLogic::AddCoins(int coins) {
    _coins.SetValue(_coins.Value() + coins);
    StartSave();
}

bool PlayerLogic::BuyOrderSlot(int coins) {
    if (_coins.Value() < coins) return false;
    AddCoins(-coins);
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

bool PlayerLogic::BuyResources(std::string_view itemId, int hardCoinsPrice) {
    if (_coins.Value() < hardCoinsPrice) return false;
    const ItemProfile* profile = _gameData ? _gameData->GetItemProfile(itemId) : nullptr;
    if (!profile) {
        engine::Log::Error("There is no item " + std::string(itemId) + " to buy");
        return false;
    }
    CopyIntoDefaultStorage(Item(profile, 1));
    // The shop saves with its next change; nothing is written here.
    _coins.SetValue(_coins.Value() - hardCoinsPrice);
    return true;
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
    _orderSlots.SetValue(_orderSlots.Value() + slotsCount);
    StartSave();
}

void PlayerLogic::AddStorageSlots(int slotsCount) {
    if (Storage* storage = _inventory->DefaultStorage()) storage->AddOpenSlots(slotsCount);
    StartSave();
}

void PlayerLogic::CopyIntoDefaultStorage(const IItem& item) {
    ItemPtr copy = ItemInventory::CreateItem(item, _gameData.Get());   // logs an item without a profile
    Storage* storage = _inventory->DefaultStorage();
    if (copy && storage) storage->AddToStack(copy, true);
}

} // namespace game
