/*
 * Drives two shop cells: the free item, which is locked for a time between uses, and the order
 * slot, which is bought for hard coins. The free item cell reads its state from the player's shop
 * data in Refresh, which switches between the locked and unlocked button and, while locked, runs a
 * repeating call that updates the countdown and returns to Refresh when the wait is over. The
 * order slot cell fills its texts once on creation and reads its price in Refresh. Both report a
 * press through an event and grant or charge nothing themselves.
 */
#include "shop/ShopFreeItemView.h"

#include "core/Converter.h"
#include "core/GameContextRoot.h"
#include "core/LocalizationManager.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/records/ShopData.h"
#include "data/saves/IPlayerData.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Localized;
using screens::SetText;
using screens::Show;

namespace {
// Names the repeating call, so that Refresh can cancel the one it started earlier.
constexpr const char* kLockTimerCall = "UpdateLockedTimer";

FreeItemInfo CurrentFreeItem() {
    const engine::Container& services = GameContextRoot::Services();
    IPlayerData* player = services.TryResolve<IPlayerData>();
    const IGameData* gameData = services.TryResolve<IGameData>();
    // Without player or game data the caller gets a default-made info, not an error.
    if (!player || !gameData) return {};
    return player->ShopData().GetCurrentFreeItem(*gameData);
}
} // namespace

// --- free item ----------------------------------------------------------------------------------

std::string ShopFreeItemView::Title(const Item& item) {
    const ItemProfile* profile = item.ItemProfile();
    std::string title = profile ? Localized(profile->Name()) : std::string();
    // A single item shows its name only. Five of an item named Wood read "Wood x5" in English,
    // "Wood - 5" in other languages, and in Russian the unit is added after the number.
    if (item.Amount() < 2) return title;
    const LocalizationManager* texts = LocalizationManager::instance();
    // English is assumed when there is no localization manager.
    const engine::SystemLanguage language = texts ? texts->GetCurrentLanguage() : engine::SystemLanguage::English;
    if (language == engine::SystemLanguage::English) return title + " x" + std::to_string(item.Amount());
    title += " - " + std::to_string(item.Amount());
    if (language == engine::SystemLanguage::Russian) title += " шт.";
    return title;
}

void ShopFreeItemView::Refresh() {
    const FreeItemInfo info = CurrentFreeItem();
    // The pointer is borrowed from info, which therefore has to stay alive until the texts are
    // set.
    const Item* item = info.CurrentFreeItem.get();
    const ItemProfile* profile = item ? item->ItemProfile() : nullptr;
    if (engine::Image* picture = image.Get()) picture->SetSprite(profile ? profile->IconSprite().path : std::string());
    SetText(productTitle, item ? Title(*item) : std::string());
    SetText(productDesc, profile && !profile->Description().empty() ? Localized(profile->Description()) : std::string());
    // Kept as a member because OnPressedMe relies on it; it is as fresh as the last Refresh.
    locked = !info.UnlockedNow;
    Show(lockedButton, locked);
    Show(unlockedButton, !locked);
    // Cancelled before a new one is started, so repeated refreshes never leave two timers running,
    // and an unlocked item has none.
    CancelCalls(kLockTimerCall);
    // The first call comes without delay, so the remaining time is filled in before a whole second
    // has passed.
    if (locked) CallRepeating(kLockTimerCall, 0.0, 1.0, [this] { UpdateLockedTimer(); });
}

void ShopFreeItemView::UpdateLockedTimer() {
    // The state is read anew on each tick instead of counting down locally, so the text follows
    // the shop data.
    const FreeItemInfo info = CurrentFreeItem();
    if (info.UnlockedNow || info.LastUnlockSeconds <= 0) {
        // Refresh cancels this timer, and starts it again only if the item is still locked.
        Refresh();
        return;
    }
    SetText(lockLastTime, Converter::SecondsToTimeString(info.LastUnlockSeconds));
}

void ShopFreeItemView::OnPressedMe() {
    if (locked) return;
    _onPressedFreeItem.Invoke();
}

void ShopFreeItemView::Reflect(engine::Fields& f) {
    f("productTitle", productTitle);
    f("productDesc", productDesc);
    f("image", image);
    f("lockedButton", lockedButton);
    f("unlockedButton", unlockedButton);
    f("lockLastTime", lockLastTime);
    f.Method("OnPressedMe", &ShopFreeItemView::OnPressedMe);
}

// --- order slot ---------------------------------------------------------------------------------

void ShopItemOrderSlotView::OnCreate() {
    const IGameData* gameData = GameContextRoot::Services().TryResolve<IGameData>();
    // If the profile is not found, the texts and picture stay as they were, but the price below is
    // still filled in.
    if (const ItemProfile* profile = gameData ? gameData->GetItemProfile(orderSlotProfile) : nullptr) {
        SetText(productTitle, Localized(profile->Name()));
        SetText(productDesc, profile->Description().empty() ? std::string() : Localized(profile->Description()));
        if (engine::Image* picture = image.Get()) picture->SetSprite(profile->IconSprite().path);
    }
    Refresh();
}

void ShopItemOrderSlotView::Refresh() {
    IPlayerData* player = GameContextRoot::Services().TryResolve<IPlayerData>();
    // Without player data the price falls back to that of the first slot.
    priceInHardCoins = player ? player->ShopData().OrderSlotPrice() : ShopData::BUY_ORDER_SLOT_FIRST_PRICE;
    SetText(productPrice, std::to_string(priceInHardCoins));
}

void ShopItemOrderSlotView::ShowHighlightEffect() { Show(highlightEffect, true); }

void ShopItemOrderSlotView::OnPressedMe() {
    Show(highlightEffect, false);
    // Listeners receive the price last shown on the cell, not one read again at the press.
    _onPressedItem.Invoke(priceInHardCoins);
}

void ShopItemOrderSlotView::Reflect(engine::Fields& f) {
    f("productTitle", productTitle);
    f("productDesc", productDesc);
    f("productPrice", productPrice);
    f("image", image);
    f("orderSlotProfile", orderSlotProfile);
    f("highlightEffect", highlightEffect);
    // The handler is registered by name, so the string must stay in line with whatever refers to
    // it.
    f.Method("OnPressedMe", &ShopItemOrderSlotView::OnPressedMe);
}

} // namespace game
