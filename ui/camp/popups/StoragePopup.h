#pragma once
#include <vector>

#include "data/items/IItem.h"
#include "engine/math/Vector.h"
#include "core/popups/IStoragePopup.h"
#include "engine/rx/Event.h"
#include "ui/camp/popups/BuildingPopup.h"

namespace engine {
class GameObject;
class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace game {

class IUISystem;
class Storage;
class StorageSlotView;

// The storage building's popup: the filled slots of one storage in the storage's order, its empty
// open slots, then a line of locked slots whose price the unlock button names (a tap on a locked
// slot buys the line). A filled slot, tapped, can be thrown away whole with the remove button.
// Buying slots or freeing one lets orders waiting at the full storage finish.
class StoragePopup : public BuildingPopup, public IStoragePopup {
public:
    static constexpr int kSlotsPerLine = 5;
    static constexpr float kUnlockButtonHeight = 40.f;
    static constexpr const char* kBuyForHardPopupPath = "UI/Popups/BuyForHardPopup";

    // A line of slots was bought or a slot was emptied.
    engine::Event<> OnNewSlotsAppeared;

    // set-up
    void Setup(IBuilding* building, bool useNewFocus) override;
    using BuildingPopup::Setup;
    void PopulateSlots(int storageIndex);

    // for the hints and the full-storage reactions
    // The first locked slot, highlighted and scrolled to; null when there is none.
    StorageSlotView* HighlightLockedSlot();
    // IStoragePopup
    void HighlightFirstLockedSlot() override { HighlightLockedSlot(); }
    void ScrollToEnd() override;

    // what it shows
    const std::vector<engine::Ref<StorageSlotView>>& Slots() const { return _slots; }
    StorageSlotView* SelectedSlotView() const { return _selectedSlotView.Get(); }
    int CurrentStorageIndex() const { return _curStorageIndex; }

    // buttons (bound in the template) and slot taps
    void OnSlotClick(StorageSlotView* slotView);
    void BuySlots();
    void RemoveSlot();
    void OnPrevStorageClicked();
    void OnNextStorageClicked();

    // services
    void SetUISystem(IUISystem* uiSystem) { _uiSystem = engine::Ref<IUISystem>(uiSystem); }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    Storage* StorageAt(int index) const;
    void PopulateStorageSlots(Storage& storage);
    void ClearSlots();
    void UpdateNavButtons();
    void OnScroll(engine::Vector2 scrollVal);
    void Deselect();
    StorageSlotView* AddView();
    void SnapTo(engine::RectTransform& target);

    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<engine::Text> _title;
    engine::Ref<StorageSlotView> _storageSlotTemplate;
    engine::Ref<engine::GameObject> _prevButton;
    engine::Ref<engine::GameObject> _nextButton;
    engine::Ref<engine::GridLayoutGroup> _grid;
    engine::Ref<engine::RectTransform> _contentRoot;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::GameObject> _removeButtonObj;
    engine::Ref<engine::RectTransform> _unlockButton;

    int _curStorageIndex = 0;
    std::vector<engine::Ref<StorageSlotView>> _slots;
    engine::Ref<StorageSlotView> _selectedSlotView;
    bool _subscribed = false;
};

} // namespace game
