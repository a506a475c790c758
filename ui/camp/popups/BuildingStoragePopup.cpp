#include "ui/camp/popups/BuildingStoragePopup.h"

#include "core/MessageBase.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/items/StorageSlot.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Fields.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ui/camp/popups/StorageSlotView.h"

namespace game {

void BuildingStoragePopup::Setup(IBuilding* building, bool useNewFocus) {
    BuildingPopup::Setup(building, useNewFocus);
    if (IPlayerData* playerData = _playerData.Get(); playerData && !_subscribed) {
        _subscribed = true;
        // A view must never outlive the slot it shows: any change of the stock lays them out again.
        ItemInventory& inventory = playerData->Inventory();
        inventory.OnItemAdded.Subscribe([this](ItemPtr) { PopulateSlots(); }).AddTo(this);
        inventory.OnItemRemoved.Subscribe([this](ItemPtr, int) { PopulateSlots(); }).AddTo(this);
    }
    PopulateSlots();
}

void BuildingStoragePopup::PopulateSlots() {
    // The selection is kept by slot when the slot is still there.
    const StorageSlot* wasSelected = _selected ? _selected->Slot() : nullptr;
    Select(nullptr);
    for (const engine::Ref<StorageSlotView>& ref : _slotViews) {
        if (StorageSlotView* old = ref.Get()) scene().DestroyNow(old->gameObject());
    }
    _slotViews.clear();
    StorageSlotView* slotTemplate = _slotViewTemplate.Get();
    Storage* storage = _playerData ? _playerData->Inventory().DefaultStorage() : nullptr;
    if (!slotTemplate || !storage) return;
    slotTemplate->gameObject().SetActive(false);
    engine::Transform* parent = slotTemplate->transform().parent();
    for (const auto& slot : storage->Slots()) {
        if (!slot) continue;
        engine::GameObject* copy = engine::Instantiate(slotTemplate->gameObject(), parent ? &parent->gameObject() : nullptr);
        if (!copy) continue;
        copy->SetName("Slot_" + std::to_string(_slotViews.size()));
        copy->SetActive(true);
        auto* view = copy->GetComponent<StorageSlotView>();
        if (!view) continue;
        view->Setup(slot.get(), _playerData->Inventory().GetItemByUniqId(slot->UniqItemId()));
        view->OnClicked.Subscribe([this](StorageSlotView* tapped) { OnSlotClicked(tapped); }).AddTo(view);
        _slotViews.emplace_back(view);
        if (slot.get() == wasSelected) Select(view);
    }
}

void BuildingStoragePopup::Select(StorageSlotView* view) {
    if (StorageSlotView* previous = _selected.Get()) previous->SetHighlightActive(false);
    _selected = view;
    if (view) view->SetHighlightActive(true);
    if (engine::GameObject* button = _takeOutButton.Get()) button->SetActive(view != nullptr);
}

void BuildingStoragePopup::OnSlotClicked(StorageSlotView* slotView) {
    StorageSlot* slot = slotView ? slotView->Slot() : nullptr;
    const ItemProfile* profile = slot ? slot->ItemProfile() : nullptr;
    if (!profile) return;
    if (profile->Id() == kBucketId) {
        const CharacterProfile* first = _gameData ? _gameData->GetCharacter(0) : nullptr;
        // The storage's own bucket, one of it, as worn as it is: equipping takes that very one out
        // of the storage (a new bucket would leave the stored one where it is).
        ItemPtr bucket = slotView->Item() ? ItemInventory::CreateItem(*slotView->Item(), _gameData.Get()) : nullptr;
        if (bucket && bucket->Amount() > 1) bucket->Remove(bucket->Amount() - 1);
        if (first && bucket && _playerLogic) _playerLogic->EquipItem(first->Id(), bucket);
        OnPressedClosePopup();
        return;
    }
    // Taking an item out of the storage destroys it: that takes a second, deliberate press.
    Select(slotView);
}

void BuildingStoragePopup::TakeOutSelected() {
    StorageSlotView* view = _selected.Get();
    StorageSlot* slot = view ? view->Slot() : nullptr;
    Storage* storage = _playerData ? _playerData->Inventory().DefaultStorage() : nullptr;
    if (!slot || !storage) {
        Select(nullptr);
        return;
    }
    // The storage drops a slot with its last unit: the views are laid out again from what is left.
    storage->RemoveFromSelectedSlot(*slot, 1);
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
}

void BuildingStoragePopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_slotViewTemplate", _slotViewTemplate);
    f("_takeOutButton", _takeOutButton);
    f.Method("TakeOutSelected", &BuildingStoragePopup::TakeOutSelected);
}

} // namespace game
