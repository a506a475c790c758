/*
 * Fills a row from an item and the player's stock. Setup looks up the player data, then sets the
 * icon, the text and the text's colour. The same stock test picks the text and the colour, so the
 * two agree.
 */
#include "location/NeedResourceItem.h"

#include <span>
#include <string>

#include "core/GameContextRoot.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void NeedResourceItem::Reflect(engine::Fields& f) {
    f("img", img);
    f("count", count);
    f("disableEnableColors", disableEnableColors);
}

void NeedResourceItem::Inject() {
    GameContextRoot* root = scene().FindFirst<GameContextRoot>(true);
    // Returning here keeps whatever SetPlayerData gave earlier.
    if (!root || !root->container().IsBound<IPlayerData>()) return;
    _playerData = root->container().Resolve<IPlayerData>();
}

void NeedResourceItem::Setup(const ItemPtr& item) {
    Inject();
    if (!item) return;
    const ItemProfile* profile = item->ItemProfile();
    if (engine::Image* icon = img.Get(); icon && profile) icon->SetSprite(profile->IconSprite().path);
    const ItemInventory* stock = _playerData ? &_playerData->Inventory() : nullptr;
    // With no player data the item counts as short: a need of 5 then reads "0/5" in colour 0.
    const bool held = stock && stock->ExistItems(std::span<const ItemPtr>(&item, 1));
    const size_t colour = held ? 1 : 0;
    engine::Text* label = count.Get();
    if (!label) return;
    if (held) {
        label->SetText(std::to_string(item->Amount()));
    } else {
        const int have = stock && profile ? stock->GetItemAmount(profile->Id()) : 0;
        label->SetText(std::to_string(have) + "/" + std::to_string(item->Amount()));
    }
    // A colour list with too few entries leaves the label's colour unchanged.
    if (colour < disableEnableColors.size()) label->SetColor(disableEnableColors[colour]);
}

} // namespace game
