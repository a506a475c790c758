#pragma once
#include <string>
#include <vector>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "data/items/IItem.h"
#include "engine/rx/Event.h"
#include "engine/scene/Ref.h"

namespace engine {
class Text;
}

namespace game {

class NeedResourceItem;

// What a repair needs, one row per item with what the stock holds, and the button that goes on
// to the work. It does not judge the stock itself: the button always leads on, and the checks
// that follow show what is missing.
class NeedResourcesForRepairPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    // Raised by the button, before the popup closes.
    engine::Event<> OnClicked;

    // The title and button texts (localised) and a row for each item, in order.
    void Setup(const std::string& titleTextId, const std::string& titleButtonTextId, const std::vector<ItemPtr>& reqItems);
    void OnPressedButtonRepair();

    // The rows made by the last Setup.
    const std::vector<engine::Ref<NeedResourceItem>>& Rows() const { return _rows; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> titleButtonText;
    engine::Ref<NeedResourceItem> itemPrefab;  // the row the others are copied from; stays hidden
    std::vector<engine::Ref<NeedResourceItem>> _rows;
};

} // namespace game
