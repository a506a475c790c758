/*
 * Binds a screen counter to the player's stock of one item and shows the amount again when the
 * stock reports an item added or removed. Setup fills in the icon and name, hooks both stock
 * events and shows the first count. Refresh reads the whole amount anew instead of adding up
 * changes, so a repeated event cannot skew the number.
 */
#include "ui/meta/StorageItemCounter.h"

#include "core/LocalizationManager.h"
#include "core/LocalizeText.h"
#include "data/items/IGameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/meta/AnimatedCounter.h"

namespace game {

void StorageItemCounter::Setup(const IPlayerData& playerData, const IGameData* gameData) {
    // The address is kept, not a copy, so the player data must outlive the counter's use of it.
    _playerData = &playerData;
    // Only the current stock is touched: a profile read again brings a new one, and the old one
    // took its handlers with it. Removing first keeps one handler per stock.
    ItemInventory& inventory = playerData.Inventory();
    inventory.OnItemAdded.Remove(this, &StorageItemCounter::OnItemAdded);
    inventory.OnItemRemoved.Remove(this, &StorageItemCounter::OnItemRemoved);
    inventory.OnItemAdded.Add(this, &StorageItemCounter::OnItemAdded);
    inventory.OnItemRemoved.Add(this, &StorageItemCounter::OnItemRemoved);
    const ItemProfile* profile = gameData ? gameData->GetItemProfile(_itemId) : nullptr;
    if (engine::Image* icon = _icon.Get(); icon && profile && !profile->IconSprite().empty()) {
        icon->SetSprite(profile->IconSprite().path);
    }
    if (engine::Text* name = _nameText.Get(); name && profile) {
        // The text id is captured by value, so the function does not depend on the profile
        // afterwards. With no LocalizationManager it yields the id itself.
        LocalizeComposedText::Show(*name, [id = profile->Name()] {
            const LocalizationManager* texts = LocalizationManager::instance();
            return texts ? texts->GetText(id) : id;
        });
    }
    Refresh();
}

// Does nothing before Setup or when no counter view is set.
void StorageItemCounter::Refresh() {
    if (_playerData && _counter) _counter->Show(_playerData->Inventory().GetItemAmount(_itemId));
}

void StorageItemCounter::OnItemAdded(ItemPtr /*item*/) { Refresh(); }
void StorageItemCounter::OnItemRemoved(ItemPtr /*item*/, int /*amount*/) { Refresh(); }

void StorageItemCounter::Reflect(engine::Fields& f) {
    f("_itemId", _itemId);
    f("_icon", _icon);
    f("_nameText", _nameText);
    f("_counter", _counter);
}

} // namespace game
