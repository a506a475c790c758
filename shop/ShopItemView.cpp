/*
 * Fills the shop's cells for items, coin packs and characters, and turns a tap into an event for
 * whoever listens; nothing is bought here. Setup has to come before a tap, since the press
 * handlers report what Setup stored. The character cell stores two offers and picks one of them
 * each time it draws or is tapped, by whether the player has the character.
 */
#include "shop/ShopItemView.h"

#include "core/GameContextRoot.h"
#include "data/items/IGameData.h"
#include "data/items/ItemProfile.h"
#include "data/records/CharacterData.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Localized;
using screens::SetText;

// --- deal ---------------------------------------------------------------------------------------

void ShopItemView::Setup(const ItemProfile& item, int price) {
    itemId = item.Id();
    priceInHardCoins = price;
    Show(item, price);
}

// Draws only and stores nothing, so the character cell can show its next item without overwriting
// the first one.
void ShopItemView::Show(const ItemProfile& item, int price) {
    SetText(productTitle, Localized(item.Name()));
    SetText(productDesc, item.Description().empty() ? std::string() : Localized(item.Description()));
    SetText(productPrice, std::to_string(price));
    if (engine::Image* picture = image.Get()) picture->SetSprite(item.IconSprite().path);
}

void ShopItemView::OnPressedMe() { _onPressedItem.Invoke(itemId, priceInHardCoins); }

// A call through a pointer to a virtual method runs the override, so this one entry also brings
// taps on coin packs and character cells to their own handlers.
void ShopItemView::Reflect(engine::Fields& f) {
    f("productTitle", productTitle);
    f("productDesc", productDesc);
    f("productPrice", productPrice);
    f("image", image);
    f.Method("OnPressedMe", &ShopItemView::OnPressedMe);
}

// --- coin pack ----------------------------------------------------------------------------------

void ShopRealItemView::Setup(const std::string& product, const engine::SpriteRef& picture, int coinsAmount,
                             const std::string& titleKey) {
    // The inherited itemId and priceInHardCoins are not set here, so ItemId() stays empty and
    // Price() stays 0; MyProduct() identifies the pack.
    _product = product;
    _coins = coinsAmount;
    if (engine::Image* img = image.Get()) img->SetSprite(picture.path);
    SetText(productTitle, titleKey.empty() ? std::string() : Localized(titleKey));
    if (engine::Text* coins = _coinsText.Get()) {
        coins->gameObject().SetActive(coinsAmount > 0);
        coins->SetText(engine::Format(Localized("id-shop-ui-coins"), coinsAmount));
    }
}

void ShopRealItemView::SetProductPrice(const std::string& text) { SetText(productPrice, text); }

void ShopRealItemView::OnPressedMe() { _onPressedRealItem.Invoke(_product); }

void ShopRealItemView::Reflect(engine::Fields& f) {
    ShopItemView::Reflect(f);
    f("_coinsText", _coinsText);
}

// --- character deal -----------------------------------------------------------------------------

void ShopCharacterItemView::Setup(const std::string& id, int price, const std::string& nextId, int nextPrice) {
    itemId = id;
    priceInHardCoins = price;
    nextItemId = nextId;
    nextPriceInHardCoins = nextPrice;
    Refresh();
}

// Worked out anew at each call. With item A at 100 and next item B at 250 it gives (A, 100) until
// A's character is among the player's, then (B, 250). Without a next item, or with a service
// missing, the first offer stays.
std::pair<std::string, int> ShopCharacterItemView::Offered() const {
    const engine::Container& services = GameContextRoot::Services();
    const IPlayerLogic* logic = services.TryResolve<IPlayerLogic>();
    const IPlayerData* player = services.TryResolve<IPlayerData>();
    const std::string characterId = logic ? logic->GetCharacterIdFromCharacterItem(itemId) : std::string();
    bool owned = false;
    if (player && !characterId.empty()) {
        for (const CharacterData* c : player->Characters()) owned = owned || (c && c->Id() == characterId);
    }
    if (owned && !nextItemId.empty()) return {nextItemId, nextPriceInHardCoins};
    return {itemId, priceInHardCoins};
}

void ShopCharacterItemView::Refresh() {
    const auto [id, price] = Offered();
    const IGameData* gameData = GameContextRoot::Services().TryResolve<IGameData>();
    const ItemProfile* item = gameData ? gameData->GetItemProfile(id) : nullptr;
    if (!item) {
        // An item the design data lacks: the cell shows its price and nothing to name.
        SetText(productTitle, "");
        SetText(productDesc, "");
        SetText(productPrice, std::to_string(price));
        return;
    }
    Show(*item, price);
}

// Asks Offered() again instead of reusing what was drawn, so a character gained since the last
// Refresh already counts.
void ShopCharacterItemView::OnPressedMe() {
    const auto [id, price] = Offered();
    _onPressedItem.Invoke(id, price);
}

} // namespace game
