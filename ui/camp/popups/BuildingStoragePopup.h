#pragma once
#include <vector>

#include "ui/camp/popups/BuildingPopup.h"

namespace engine {
class GameObject;
}

namespace game {

class StorageSlotView;

// A building's view of the default storage's slots. A tap on the bucket hands it to the first
// character; a tap on anything else only selects it, and the take-out button then takes one unit
// of it out of the storage: a plain tap never throws anything away.
class BuildingStoragePopup : public BuildingPopup {
public:
    static constexpr const char* kBucketId = "id-item-tool-bucket";

    void Setup(IBuilding* building, bool useNewFocus) override;
    using BuildingPopup::Setup;

    // slot taps and the take-out button (bound in the template)
    void OnSlotClicked(StorageSlotView* slotView);
    void TakeOutSelected();

    const std::vector<engine::Ref<StorageSlotView>>& SlotViews() const { return _slotViews; }
    StorageSlotView* SelectedSlotView() const { return _selected.Get(); }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void PopulateSlots();
    void Select(StorageSlotView* view);

    engine::Ref<StorageSlotView> _slotViewTemplate;
    engine::Ref<engine::GameObject> _takeOutButton;
    std::vector<engine::Ref<StorageSlotView>> _slotViews;
    engine::Ref<StorageSlotView> _selected;
    bool _subscribed = false;
};

} // namespace game
