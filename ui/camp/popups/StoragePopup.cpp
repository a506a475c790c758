/*
 * Lays out one storage of the player's inventory as slot views and handles paging, selecting,
 * discarding and buying. Setup subscribes to the inventory and makes the first fill; item events,
 * opened slots and page turns then rebuild the views from scratch through PopulateStorageSlots, so
 * a view pointer does not outlast a refill. Taps come back through OnSlotClick: a filled slot
 * becomes the selection that RemoveSlot empties, a locked one leads to the purchase question. The
 * current storage index is shared by all of this, and the inventory handlers read it when they
 * run, not when they subscribe.
 */
#include "ui/camp/popups/StoragePopup.h"

#include <algorithm>

#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "core/LocalizationManager.h"
#include "core/MessageBase.h"
#include "core/Constants.h"
#include "engine/rx/MessageBroker.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/items/StorageSlot.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Container.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/text/Format.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "ui/camp/popups/BuyForHardPopup.h"
#include "ui/camp/popups/StorageSlotView.h"
#include "ui/ScreenHelpers.h"

namespace game {

namespace {


using screens::Localized;

} // namespace

void StoragePopup::Setup(IBuilding* building, bool useNewFocus) {
    BuildingPopup::Setup(building, useNewFocus);
    const engine::Container& services = GameContextRoot::Services();
    // A UI system given earlier through SetUISystem is kept. The binding is checked before
    // Resolve, and without one BuySlots simply opens nothing.
    if (!_uiSystem && services.IsBound<IUISystem>()) _uiSystem = services.Resolve<IUISystem>();
    // The flag keeps a repeated Setup from adding the inventory handlers twice, which would
    // rebuild the slots twice for one event. It stays false while there is no player data, so a
    // later Setup can still subscribe.
    if (IPlayerData* playerData = _playerData.Get(); playerData && !_subscribed) {
        _subscribed = true;
        ItemInventory& inventory = playerData->Inventory();
        inventory.OnItemAdded.Subscribe([this](ItemPtr) {
            if (Storage* storage = StorageAt(_curStorageIndex)) PopulateStorageSlots(*storage);
        }).AddTo(this);
        // A view must never outlive the slot it shows: work that takes items lays them out again too.
        inventory.OnItemRemoved.Subscribe([this](ItemPtr, int) {
            if (Storage* storage = StorageAt(_curStorageIndex)) PopulateStorageSlots(*storage);
        }).AddTo(this);
        // Slots that opened, bought here or after a trip to the shop, show and let waiting orders in.
        inventory.OnStorageSlotsOpened.Subscribe([this] {
            PopulateSlots(_curStorageIndex);
            OnNewSlotsAppeared.Invoke();
        }).AddTo(this);
    }
    if (engine::ScrollRect* scroll = _scrollRect.Get()) {
        scroll->onValueChanged.AddListener(this, &StoragePopup::OnScroll);
    }
    PopulateSlots(_curStorageIndex);
    UpdateNavButtons();
}

// Null without player data or for an index outside the list. The negative test comes before the
// cast to size_t, which would turn -1 into a huge index. The inventory keeps ownership of the
// storage.
Storage* StoragePopup::StorageAt(int index) const {
    if (!_playerData) return nullptr;
    const auto& storages = _playerData->Inventory().Storages();
    return index >= 0 && index < static_cast<int>(storages.size()) ? storages[static_cast<size_t>(index)].get() : nullptr;
}

void StoragePopup::PopulateSlots(int storageIndex) {
    // Stored before the lookup, so the index moves even when no storage is there;
    // UpdateNavButtons, which the callers that turn pages run next, clamps it. The title counts
    // from one: index 0 reads as storage 1.
    _curStorageIndex = storageIndex;
    if (engine::Text* title = _title.Get()) title->SetText(engine::Format(Localized("text-id-storage-popup-title"), storageIndex + 1));
    Storage* storage = StorageAt(storageIndex);
    if (!storage) {
        ClearSlots();
        return;
    }
    PopulateStorageSlots(*storage);
}

void StoragePopup::ClearSlots() {
    // The selection and the remove button are put away while the selected view still exists.
    Deselect();
    for (const engine::Ref<StorageSlotView>& ref : _slots) {
        if (StorageSlotView* view = ref.Get()) scene().DestroyNow(view->gameObject());
    }
    _slots.clear();
}

StorageSlotView* StoragePopup::AddView() {
    StorageSlotView* slotTemplate = _storageSlotTemplate.Get();
    if (!slotTemplate) return nullptr;
    // The template stays hidden and only serves as the source, so each copy has to be activated
    // below. Copies go under the template's own parent.
    slotTemplate->gameObject().SetActive(false);
    engine::Transform* parent = slotTemplate->transform().parent();
    engine::GameObject* copy = engine::Instantiate(slotTemplate->gameObject(), parent ? &parent->gameObject() : nullptr);
    if (!copy) return nullptr;
    copy->SetName("Slot_" + std::to_string(_slots.size()));
    copy->SetActive(true);
    auto* view = copy->GetComponent<StorageSlotView>();
    if (!view) return nullptr;
    // The subscription is tied to the view, so it ends when ClearSlots destroys that view.
    view->OnClicked.Subscribe([this](StorageSlotView* tapped) { OnSlotClick(tapped); }).AddTo(view);
    _slots.emplace_back(view);
    return view;
}

void StoragePopup::PopulateStorageSlots(Storage& storage) {
    ClearSlots();
    const ItemInventory* inventory = _playerData ? &_playerData->Inventory() : nullptr;
    for (StorageSlot* slot : storage.SlotsInSortOrder()) {
        // Slots with nothing in them are passed over here and come back as plain empty views in
        // the next loop, which gathers all filled slots at the front.
        if (!slot || slot->Amount() <= 0) continue;
        StorageSlotView* view = AddView();
        if (view) view->Setup(slot, inventory ? inventory->GetItemByUniqId(slot->UniqItemId()) : nullptr);
    }
    // Pads up to the open count: 7 filled slots of 10 open ones get 3 empty views. If the filled
    // ones already reach the count, none are added.
    while (static_cast<int>(_slots.size()) < storage.OpenSlots()) {
        StorageSlotView* view = AddView();
        // Without this the loop would never end, because a failed AddView does not make the list
        // grow.
        if (!view) break;
        view->SetEmpty();
    }
    // A storage at its most open slots has no line left to buy.
    const bool canBuy = storage.CanOpenMoreSlots();
    // With 10 open slots this brings the list to 15 views, the last 5 locked. The loop is bounded
    // by the line size, so a failed view is just left out.
    for (int i = 0; canBuy && i < kSlotsPerLine; ++i) {
        if (StorageSlotView* view = AddView()) view->SetLocked(true);
    }
    if (engine::RectTransform* unlock = _unlockButton.Get()) {
        unlock->gameObject().SetActive(canBuy);
        unlock->SetAnchoredPosition({unlock->anchoredPosition().x, kUnlockButtonHeight});
        const int price = _playerLogic ? _playerLogic->GetStorageSlotsLinePrice(_curStorageIndex) : 0;
        // The flag includes inactive objects, since the button may have been hidden a few lines
        // above.
        if (auto* label = unlock->gameObject().GetComponentInChildren<engine::Text>(true)) {
            label->SetText(engine::Format(Localized("text-id-storage-popup-unlock-for"), price));
        }
        unlock->SetAsLastSibling();
    }
}

void StoragePopup::UpdateNavButtons() {
    const int count = _playerData ? static_cast<int>(_playerData->Inventory().Storages().size()) : 0;
    // With no storages the upper bound would be -1, so it is raised to 0 to keep the clamp range
    // valid; both arrows then go off. With 3 storages and index 2, only the previous arrow shows.
    _curStorageIndex = std::clamp(_curStorageIndex, 0, std::max(count - 1, 0));
    if (engine::GameObject* prev = _prevButton.Get()) prev->SetActive(_curStorageIndex > 0);
    if (engine::GameObject* next = _nextButton.Get()) next->SetActive(_curStorageIndex < count - 1);
}

void StoragePopup::OnPrevStorageClicked() {
    if (_curStorageIndex <= 0) return;
    PopulateSlots(_curStorageIndex - 1);
    UpdateNavButtons();
}

void StoragePopup::OnNextStorageClicked() {
    const int count = _playerData ? static_cast<int>(_playerData->Inventory().Storages().size()) : 0;
    if (_curStorageIndex >= count - 1) return;
    PopulateSlots(_curStorageIndex + 1);
    UpdateNavButtons();
}

void StoragePopup::OnSlotClick(StorageSlotView* slotView) {
    if (!slotView) return;
    // A locked view has no slot but does not count as empty either, so it needs its own branch
    // before it could be selected.
    if (slotView->IsLocked()) {
        BuySlots();
        return;
    }
    if (slotView->IsEmpty()) return;
    // Tapping the selected slot again passes through here too: its highlight goes off and then on,
    // and it stays selected.
    if (StorageSlotView* previous = _selectedSlotView.Get()) previous->SetHighlightActive(false);
    _selectedSlotView = slotView;
    slotView->SetHighlightActive(true);
    if (engine::GameObject* remove = _removeButtonObj.Get()) {
        remove->SetActive(true);
        remove->transform().SetPosition(slotView->transform().position());
        remove->transform().SetAsLastSibling();
    }
    // Leftover scroll movement would reach OnScroll, which drops the selection just made.
    if (engine::ScrollRect* scroll = _scrollRect.Get()) scroll->StopMovement();
}

void StoragePopup::Deselect() {
    if (StorageSlotView* selected = _selectedSlotView.Get()) selected->SetHighlightActive(false);
    _selectedSlotView = nullptr;
    if (engine::GameObject* remove = _removeButtonObj.Get()) remove->SetActive(false);
}

void StoragePopup::OnScroll(engine::Vector2 /*scrollVal*/) {
    const engine::GameObject* remove = _removeButtonObj.Get();
    // The remove button was placed at the slot's position once and does not follow it, so
    // scrolling ends the selection. With the button hidden there is nothing to drop.
    if (remove && remove->activeSelf()) Deselect();
}

void StoragePopup::BuySlots() {
    // The question's shade covers the slots: a selected one must not stay bright and tappable
    // above it (its highlight draws on a layer of its own), nor its remove button.
    Deselect();
    if (!_uiSystem || !_playerLogic) return;
    auto* confirm = _uiSystem->OpenPopup<BuyForHardPopup>(kBuyForHardPopupPath);
    if (!confirm) return;  // the popup system has said why
    // Taken now because the player's page may change before the answer comes; the price asked and
    // the line bought then belong to the same storage.
    const int index = _curStorageIndex;
    const int price = _playerLogic->GetStorageSlotsLinePrice(index);
    confirm->Setup(engine::Format(Localized("text-id-popup-buy-slot"), price), price);
    // A checked reference, because this popup may be gone by the time the question is answered.
    engine::Ref<StoragePopup> self(this);
    // The purchase itself opens the slots; the popup refills when they open (see Setup), so a line
    // bought after a trip to the shop shows too, and a refused one reports nothing.
    confirm->OnBuy.Subscribe([self, index] {
        if (self && self->_playerLogic) self->_playerLogic->BuyStorageSlots(index, kSlotsPerLine);
    }).AddTo(confirm);
}

void StoragePopup::RemoveSlot() {
    StorageSlotView* selected = _selectedSlotView.Get();
    Storage* storage = StorageAt(_curStorageIndex);
    StorageSlot* slot = selected ? selected->Slot() : nullptr;
    if (!selected || !storage || !slot) {
        Deselect();
        return;
    }
    // Deselect clears the selection, so the slot was read first. The slot belongs to the storage
    // and not to the view, and stays usable after the views are rebuilt.
    Deselect();
    storage->RemoveFromSelectedSlot(*slot, slot->Amount());
    PopulateSlots(_curStorageIndex);
    OnNewSlotsAppeared.Invoke();
    // What the player threw away stays thrown away.
    engine::MessageBroker::Default().Publish(MessageBase::Create(this, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
}

StorageSlotView* StoragePopup::HighlightLockedSlot() {
    for (const engine::Ref<StorageSlotView>& ref : _slots) {
        StorageSlotView* view = ref.Get();
        if (!view || !view->IsLocked()) continue;
        // This highlight is not recorded as the selection, so Deselect does not turn it off; a tap
        // on the view or the next refill does.
        view->SetHighlightActive(true);
        if (auto* rect = dynamic_cast<engine::RectTransform*>(&view->transform())) SnapTo(*rect);
        return view;
    }
    return nullptr;
}

void StoragePopup::ScrollToEnd() {
    // Zero is the bottom of the scroll range, where the locked line lies when there is one.
    if (engine::ScrollRect* scroll = _scrollRect.Get()) scroll->SetVerticalNormalizedPosition(0.f);
}

void StoragePopup::SnapTo(engine::RectTransform& target) {
    engine::RectTransform* content = _contentRoot.Get();
    engine::ScrollRect* scroll = _scrollRect.Get();
    if (!content || !scroll) return;
    // Views created in this same frame have no final positions until the layout has run, and the
    // lines below read them.
    engine::Canvas::ForceUpdateCanvases();
    const float a = scroll->transform().InverseTransformPoint(content->position()).y;
    const float b = scroll->transform().InverseTransformPoint(target.position()).y;
    // Both heights are in the scroll view's space, so the current scroll offset cancels out. With
    // the content at 100 and the target at -150 the content is set to 250, which brings the target
    // up by its distance below the content's origin.
    content->SetAnchoredPosition({content->anchoredPosition().x, a - b});
}

void StoragePopup::Reflect(engine::Fields& f) {
    BuildingPopup::Reflect(f);
    f("_title", _title);
    f("_storageSlotTemplate", _storageSlotTemplate);
    f("_prevButton", _prevButton);
    f("_nextButton", _nextButton);
    f("_grid", _grid);
    f("_contentRoot", _contentRoot);
    f("_scrollRect", _scrollRect);
    f("_removeButtonObj", _removeButtonObj);
    f("_unlockButton", _unlockButton);
    f.Method("BuySlots", &StoragePopup::BuySlots);
    f.Method("RemoveSlot", &StoragePopup::RemoveSlot);
    f.Method("OnPrevStorageClicked", &StoragePopup::OnPrevStorageClicked);
    f.Method("OnNextStorageClicked", &StoragePopup::OnNextStorageClicked);
}

} // namespace game
