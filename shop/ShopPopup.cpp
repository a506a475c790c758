/*
 * Runs the shop popup: fills its cells from the game data and the player's state, listens for
 * their taps and carries out the purchases. Setup resolves the services first, since the later
 * steps read them, then wires the deals, the coin packs and, at the end of those, the offers.
 * Cells only report a tap; the handlers here decide the purchase and show a success or failure
 * panel. Deals pass through a timed wait, while the other purchases finish within the tap. Offer
 * cells are rebuilt from a template when an offer starts or is tapped.
 */
#include "shop/ShopPopup.h"

#include <algorithm>

#include "core/CommonEvent.h"
#include "core/GameContextRoot.h"
#include "data/items/CharacterProfile.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemProfile.h"
#include "data/offers/IOffersController.h"
#include "data/records/OfferData.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "data/records/ShopData.h"
#include "data/records/ShopDataProfile.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/assets/Instantiate.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "shop/ItemInfoHint.h"
#include "shop/ShopContentItemView.h"
#include "shop/ShopFreeItemView.h"
#include "shop/ShopItemView.h"
#include "shop/ShopOfferView.h"
#include "ui/ScreenHelpers.h"

namespace game {

using screens::Show;

namespace {

constexpr const char* kCompleteDealCall = "CompleteDealPurchase";
constexpr const char* kScrollCall = "ScrollToHardCoins";

void SendShopEvent(engine::AnalyticsParams params) { CommonEvent::SendEvent("shop_popup", std::move(params)); }

void SaveNow(IPlayerData* player) {
    if (!player) return;
    // The repository takes the snapshot at the call; the answer is not needed here.
    engine::Task<engine::Result<void>> pending = player->Save();
    (void)pending;
}

} // namespace

// A service that cannot be resolved leaves its reference empty; the methods below test for that
// and skip their part.
void ShopPopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    _playerData = services.TryResolve<IPlayerData>();
    _playerLogic = services.TryResolve<IPlayerLogic>();
    _gameData = services.TryResolve<IGameData>();
    _offersController = services.TryResolve<IOffersController>();
}

void ShopPopup::Setup(const PopupArgs& args) {
    Inject();
    // Set before SetupDailyDeals, which reads it to highlight the order slot. The pointer form of
    // any_cast gives null for a value that is not a bool, so the second cast cannot throw. Any
    // number of arguments other than two gives false.
    flagOpenByOrderSlotPlus = args.size() == 2 && std::any_cast<bool>(&args[1]) && std::any_cast<bool>(args[1]);
    if (IPlayerData* player = _playerData.Get()) {
        // The callback captures a raw this, which is why OnDestroyed disposes the subscription.
        _coinsSubscription = player->Coins().Subscribe([this](const int& coins) { screens::SetText(hardCoinsValue, std::to_string(coins)); });
    }
    Show(waitingPurchasePanel, false);
    Show(successPurchasePanel, false);
    Show(failedPurchasePanel, false);
    SetupDailyDeals();
    SetupProductPages();
    if (IOffersController* offers = _offersController.Get()) {
        offers->OnOfferStarted().Add(this, &ShopPopup::OnOfferStarted);
        offers->OnOfferFinished().Add(this, &ShopPopup::OnOfferFinished);
    }
    // Laid out first, then scrolled: four frames give the layout its passes.
    if (!args.empty()) CallLater(kScrollCall, 4.0 / 60.0, [this] { ScrollToHardCoins(); });
}

void ShopPopup::OnDestroyed() {
    _coinsSubscription.Dispose();
    if (IOffersController* offers = _offersController.Get()) {
        offers->OnOfferStarted().Remove(this, &ShopPopup::OnOfferStarted);
        offers->OnOfferFinished().Remove(this, &ShopPopup::OnOfferFinished);
    }
}

// --- deals --------------------------------------------------------------------------------------

void ShopPopup::SetupDailyDeals() {
    dealItems.clear();
    engine::Transform* root = dealItemRoots.Get();
    if (!root || !_gameData) return;
    std::vector<ShopItemView*> cells;
    root->gameObject().GetComponentsInChildren(cells, true);
    for (ShopItemView* cell : cells) {
        // The derived types are tested because each of them is a ShopItemView too. The character
        // cell is kept apart, coin packs are left to SetupProductPages, and the rest are plain
        // deals. With several character cells the last one found is used.
        if (auto* character = dynamic_cast<ShopCharacterItemView*>(cell)) characterItem = character;
        else if (!dynamic_cast<ShopRealItemView*>(cell)) dealItems.emplace_back(cell);
    }
    std::vector<ShopFreeItemView*> free;
    root->gameObject().GetComponentsInChildren(free, true);
    if (!free.empty()) freeItem = free.front();
    std::vector<ShopItemOrderSlotView*> slots;
    root->gameObject().GetComponentsInChildren(slots, true);
    if (!slots.empty()) orderSlotItem = slots.front();

    const auto& sets = _gameData->ShopDataProfile().DealSets;
    // Today's deals are the first set.
    const std::vector<DealItem> deals = sets.empty() ? std::vector<DealItem>{} : sets.front().DealItems;
    // Here i walks the deals and plain walks the cells, because the character's deal takes no
    // plain cell. Were that deal at index 2, deals 0, 1 and 3 would go to cells 0, 1 and 2. The
    // loop ends when either side runs out.
    size_t plain = 0;
    for (size_t i = 0; i < deals.size() && plain < dealItems.size(); ++i) {
        if (static_cast<int>(i) == CHARACTER_ITEM_IN_DAILY_SET) continue;
        // The cell is used up even when its deal has no item, so the deals after it keep their
        // places.
        ShopItemView* cell = dealItems[plain++].Get();
        if (!cell || !deals[i].Item) continue;
        cell->Setup(*deals[i].Item, deals[i].Cost);
        cell->OnPressedItem().Add(this, &ShopPopup::OnPressedBuyDealItem);
    }
    if (freeItem) freeItem->OnPressedFreeItem().Add(this, &ShopPopup::OnPressedBuyFreeItem);
    if (ShopCharacterItemView* character = characterItem.Get();
        character && static_cast<int>(deals.size()) > CHARACTER_ITEM_IN_DAILY_SET) {
        // A missing item or next item is passed as an empty id, and Offered() does not move on to
        // an empty next id.
        const DealItem& deal = deals[CHARACTER_ITEM_IN_DAILY_SET];
        character->Setup(deal.Item ? deal.Item->Id() : std::string(), deal.Cost, deal.ItemNext ? deal.ItemNext->Id() : std::string(),
                         deal.CostNext);
        character->OnPressedItem().Add(this, &ShopPopup::OnPressedBuyDealItem);
    }
    if (ShopItemOrderSlotView* slot = orderSlotItem.Get()) {
        slot->OnPressedItem().Add(this, &ShopPopup::OnPressedBuyOrderSlot);
        if (flagOpenByOrderSlotPlus) slot->ShowHighlightEffect();
    }
}

void ShopPopup::OnPressedBuyDealItem(std::string itemId, int price) {
    // One purchase at a time: a second tap during the wait would pay twice for what the
    // player saw once.
    if (_purchasePending || IsClosing()) return;
    // Cleared by CompleteDealPurchase after the wait; until then further taps on deals are
    // dropped.
    _purchasePending = true;
    SendShopEvent({{"purchase_start", itemId}, {"type", "daily_deals"}, {"price", std::to_string(price)}});
    Show(successPurchasePanel, false);
    Show(failedPurchasePanel, false);
    Show(waitingPurchasePanel, true);
    // Closing the shop during the wait cancels the call with the popup: nothing is charged.
    CallLater(kCompleteDealCall, kPurchaseWaitSeconds, [this, itemId, price] { CompleteDealPurchase(itemId, price); });
}

// The second half of a deal purchase, with the id and price fixed at the tap. The balance is
// compared now, so coins spent during the wait count. A character's item adds the character and
// refreshes its cell; other items go through BuyResources.
void ShopPopup::CompleteDealPurchase(const std::string& itemId, int price) {
    // Cleared ahead of the early returns, or one of them would leave the deals blocked.
    _purchasePending = false;
    Show(waitingPurchasePanel, false);
    IPlayerData* player = _playerData.Get();
    IPlayerLogic* logic = _playerLogic.Get();
    if (!player || !logic || !_gameData) return;
    const engine::AnalyticsParams what{{"type", "daily_deals"}, {"price", std::to_string(price)}};
    auto fail = [&] {
        ShowResult(false);
        engine::AnalyticsParams params{{"purchase_error", itemId}};
        params.insert(params.end(), what.begin(), what.end());
        SendShopEvent(std::move(params));
    };
    // A balance equal to the price is enough: 100 coins buy a deal at 100, 99 do not.
    if (player->Coins().Value() < price) return fail();

    const std::string characterId = logic->GetCharacterIdFromCharacterItem(itemId);
    const CharacterProfile* character = characterId.empty() ? nullptr : _gameData->GetCharacter(characterId);
    if (character) {
        // A character the player has already (a cell not yet refreshed) is never sold again.
        if (logic->GetCharacter(character->Id())) {
            // Ends with no result panel and no event; the refreshed cell moves on to its next item
            // if it has one.
            if (ShopCharacterItemView* cell = characterItem.Get()) cell->Refresh();
            return;
        }
        // This branch has no SaveNow and relies on AddCoins to save, so the character has to be in
        // place before the coins are taken.
        logic->AddCharacter(*character);
        logic->AddCoins(-price);   // saves the character and the price together
        if (ShopCharacterItemView* cell = characterItem.Get()) cell->Refresh();
    } else {
        // A refusal leaves before SaveNow and shows the failure panel.
        if (!logic->BuyResources(itemId, price)) return fail();
        SaveNow(player);
    }
    ShowResult(true);
    engine::AnalyticsParams params{{"purchase_success", itemId}};
    params.insert(params.end(), what.begin(), what.end());
    SendShopEvent(std::move(params));
}

// Both panels follow one flag, so a new result replaces the one before it.
void ShopPopup::ShowResult(bool success) {
    Show(successPurchasePanel, success);
    Show(failedPurchasePanel, !success);
}

// There is no waiting step: BuyOrderSlot answers at once, and a missing logic service counts as a
// failed purchase. After a success the cell is refreshed because its price depends on the slots
// bought.
void ShopPopup::OnPressedBuyOrderSlot(int price) {
    SendShopEvent({{"purchase_start", "order_slot"}, {"price", std::to_string(price)}});
    IPlayerLogic* logic = _playerLogic.Get();
    if (logic && logic->BuyOrderSlot(price)) {
        if (ShopItemOrderSlotView* slot = orderSlotItem.Get()) slot->Refresh();
        ShowResult(true);
        SendShopEvent({{"purchase_success", "order_slot"}, {"price", std::to_string(price)}});
    } else {
        SendShopEvent({{"purchase_error", "order_slot"}, {"price", std::to_string(price)}});
        ShowResult(false);
    }
}

void ShopPopup::OnPressedBuyFreeItem() {
    IPlayerData* player = _playerData.Get();
    IPlayerLogic* logic = _playerLogic.Get();
    if (!player || !logic || !_gameData) return;
    // Read before BuyFreeItem and used again for the event at the end, since asking afterwards
    // could name a different item.
    const FreeItemInfo info = player->ShopData().GetCurrentFreeItem(*_gameData);
    // The cell asks only while unlocked; the shop asks the clock again, so a stale cell cannot
    // take a second item.
    if (!info.UnlockedNow || !info.CurrentFreeItem) {
        if (ShopFreeItemView* cell = freeItem.Get()) cell->Refresh();
        return;
    }
    logic->BuyFreeItem();
    if (ShopFreeItemView* cell = freeItem.Get()) cell->Refresh();
    ShowResult(true);
    const ItemProfile* profile = info.CurrentFreeItem->ItemProfile();
    SendShopEvent({{"purchase_success", profile ? profile->Id() : std::string()},
                   {"type", "free_item"},
                   {"amount", std::to_string(info.CurrentFreeItem->Amount())}});
}

// --- coin packs ---------------------------------------------------------------------------------

void ShopPopup::SetupProductPages() {
    realItems.clear();
    if (engine::Transform* root = realItemRoots.Get(); root && _gameData) {
        std::vector<ShopRealItemView*> cells;
        root->gameObject().GetComponentsInChildren(cells, true);
        const auto& packs = _gameData->ShopDataProfile().HardCoinPacks;
        // Cells, packs, pictures and titles are matched by index. With 6 packs and 4 cells the
        // first 4 packs show; a cell beyond the packs is left as it is and gets no handler. A
        // missing picture or title becomes an empty one.
        for (size_t i = 0; i < cells.size() && i < packs.size(); ++i) {
            const engine::SpriteRef picture = i < hardCoinImages.size() ? hardCoinImages[i] : engine::SpriteRef();
            const std::string title = i < hardCoinTitleKeys.size() ? hardCoinTitleKeys[i] : std::string();
            cells[i]->Setup(packs[i].ProductId, picture, packs[i].Coins, title);
            const ShopProduct* product = _gameData->ShopDataProfile().FindProduct(packs[i].ProductId);
            cells[i]->SetProductPrice(product ? screens::Localized(product->PriceTextId) : std::string("unknown"));
            cells[i]->OnPressedRealItem().Add(this, &ShopPopup::OnPressedBuyCoinPack);
            realItems.emplace_back(cells[i]);
        }
    }
    // Stands outside the block above, so the offers are set up even without a coin pack page.
    SetupOffers();
}

void ShopPopup::OnPressedBuyCoinPack(std::string productId) {
    if (!_gameData || !_playerLogic) return;
    // The pack's coins are the design table's, whatever the cell shows.
    for (const HardCoinPack& pack : _gameData->ShopDataProfile().HardCoinPacks) {
        // The first pack with this id is taken. An id that matches none adds no coins and is only
        // logged.
        if (pack.ProductId != productId) continue;
        _playerLogic->AddCoins(pack.Coins);
        ShowResult(true);
        SendShopEvent({{"purchase_success", productId}, {"type", "coins_pack"}, {"amount", std::to_string(pack.Coins)}});
        return;
    }
    engine::Log::Error("Cannot find coins pack in game data with id: " + productId);
}

// --- offers -------------------------------------------------------------------------------------

void ShopPopup::ClearOfferViews() {
    ShopOfferView* offerTemplate = _offerTemplate.Get();
    engine::Transform* page = offerTemplate ? offerTemplate->transform().parent() : nullptr;
    if (!page) return;
    // Counts down so that removing a child cannot shift those still to visit; with no children the
    // test fails before the index is used. Everything but the template goes, so the page must hold
    // nothing else that should stay.
    for (size_t i = page->childCount(); i-- > 0;) {
        engine::GameObject& child = page->GetChild(i)->gameObject();
        if (&child == &offerTemplate->gameObject()) continue;
        // Hidden first, so the old cell is out of sight even if its destruction comes later.
        child.SetActive(false);
        scene().Destroy(child);
    }
}

// Rebuilds the offer cells from scratch, so it can be run again after any change. An offer gets a
// cell only if the controller lists it and the player's active offers hold a record with the same
// id.
void ShopPopup::SetupOffers() {
    ClearOfferViews();
    ShopOfferView* offerTemplate = _offerTemplate.Get();
    IOffersController* offers = _offersController.Get();
    if (!offerTemplate) return;
    offerTemplate->gameObject().SetActive(false);
    engine::Transform* page = offerTemplate->transform().parent();
    int shown = 0;
    if (offers && _playerData) {
        // The hint callbacks hold a Ref instead of this, so a cell that outlives the popup finds
        // it gone and does nothing.
        const engine::Ref<ShopPopup> self(this);
        auto showHint = [self](ShopContentItemView& cell) {
            if (self) self->OnShowItemHint(cell);
        };
        auto hideHint = [self] {
            if (self) self->OnHideItemHint();
        };
        const auto& active = _playerData->OffersData().ActiveOffers();
        const std::vector<const OfferInfo*> list = offers->GetActiveOffers();
        // The page first, so the cells' countdowns start in an active page.
        if (page) page->gameObject().SetActive(!list.empty());
        for (const OfferInfo* offer : list) {
            auto record = std::find_if(active.begin(), active.end(), [&](const OfferData& o) { return o.Id() == offer->Id; });
            if (record == active.end()) continue;
            // Each copy takes the template's index and pushes the template one further, which
            // keeps the list's order: with template T, offer A gives A T, and offer B then gives A
            // B T.
            engine::GameObject* copy = engine::Instantiate(offerTemplate->gameObject(), page ? &page->gameObject() : nullptr);
            if (!copy) continue;
            // Before the template, so the first offer is the one its name reaches.
            copy->SetSiblingIndex(offerTemplate->gameObject().GetSiblingIndex());
            // Switched on before Setup: OnActivate finds no offer yet and starts nothing, and
            // Setup then starts the countdown in an active cell.
            copy->SetActive(true);
            if (auto* view = copy->GetComponent<ShopOfferView>()) {
                view->Setup(*offer, *record, showHint, hideHint);
                view->OnPressedItem().Add(this, &ShopPopup::OnPressedBuyOffer);
            }
            ++shown;
        }
    }
    // Decided again by the count, since every listed offer may have lacked a record; then the page
    // and its title are hidden.
    if (page) page->gameObject().SetActive(shown > 0);
    if (engine::GameObject* title = _offersPageTitle.Get()) title->SetActive(shown > 0);
    // One layout pass after the latest rebuild is enough, so a pending one is dropped.
    StopRoutine(_layoutRoutine);
    _layoutRoutine = StartRoutine(RefreshOffersLayout(engine::Ref<ShopPopup>(this)));
}

void ShopPopup::OnPressedBuyOffer(const OfferInfo* offer, std::string /*productId*/) {
    IOffersController* offers = _offersController.Get();
    if (!offer || !offers || !_playerData) return;
    // A cell left over from before the offer ended takes nothing, and says so.
    const auto& active = _playerData->OffersData().ActiveOffers();
    auto record = std::find_if(active.begin(), active.end(), [&](const OfferData& o) { return o.Id() == offer->Id; });
    // With a limit of 3, a record at 2 purchases can still buy and one at 3 cannot. The answer is
    // kept in a variable because PurchaseOffer could change the list that record points into.
    const bool takeable = record != active.end() && record->PurchasedTimes() < offer->PurchaseLimit;
    if (takeable) offers->PurchaseOffer(*offer);
    ShowResult(takeable);
    // Runs after a refusal as well, which clears away the cell of an offer that has ended.
    SetupOffers();
}

void ShopPopup::OnOfferStarted(const OfferInfo* /*offer*/) { SetupOffers(); }

// Refreshes the layout without rebuilding: the ended offer's cell stays until the next
// SetupOffers, and OnPressedBuyOffer checks the active offers for that reason.
void ShopPopup::OnOfferFinished(const OfferInfo* /*offer*/) {
    StopRoutine(_layoutRoutine);
    _layoutRoutine = StartRoutine(RefreshOffersLayout(engine::Ref<ShopPopup>(this)));
}

engine::Task<void> ShopPopup::RefreshOffersLayout(engine::Ref<ShopPopup> self) {
    // The layout runs every frame; the new cells only need the frame they were made in to end.
    co_await engine::NextFrame();
    // The popup may be destroyed during the wait, so the routine is static, holds a Ref and tests
    // it here.
    if (!self) co_return;
    engine::Canvas::ForceUpdateCanvases();
}

void ShopPopup::ScrollToHardCoins() {
    engine::ScrollRect* scroll = _scroll.Get();
    if (!scroll) return;
    // The content's height must be known before its bottom can be found.
    engine::Canvas::ForceUpdateCanvases();
    // In normalized terms 0 is the bottom of the content and 1 the top.
    scroll->SetVerticalNormalizedPosition(0.f);
}

// --- hints --------------------------------------------------------------------------------------

void ShopPopup::OnShowItemHint(ShopContentItemView& cell) {
    ItemInfoHint* hint = _itemInfoHint.Get();
    if (!hint) return;
    // Without this the previous hint's timer would hide the new one early: a hint opened 1 second
    // before that timer ends would last 1 second.
    CancelCalls(ItemInfoHint::kHideCall);
    if (const ItemProfile* item = cell.GetItemProfile()) hint->Show(cell.transform().position(), *item);
    else hint->Show(cell.transform().position(), cell.ItemName());
    CallLater(ItemInfoHint::kHideCall, ItemInfoHint::kShownSeconds, [this] { OnHideItemHint(); });
}

// Reached from the cells and from the timer. It leaves a pending timer in place, so Hide can be
// called again on a hint already hidden.
void ShopPopup::OnHideItemHint() {
    if (ItemInfoHint* hint = _itemInfoHint.Get()) hint->Hide(false);
}

// The cells that SetupDailyDeals and SetupProductPages find are not listed, as they are looked up
// under the root fields when the popup is set up.
void ShopPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("hardCoinsValue", hardCoinsValue);
    f("dealItemRoots", dealItemRoots);
    f("realItemRoots", realItemRoots);
    f("_offerTemplate", _offerTemplate);
    f("_offersPageTitle", _offersPageTitle);
    f("hardCoinImages", hardCoinImages);
    f("hardCoinTitleKeys", hardCoinTitleKeys);
    f("_scroll", _scroll);
    f("_itemInfoHint", _itemInfoHint);
    f("waitingPurchasePanel", waitingPurchasePanel);
    f("successPurchasePanel", successPurchasePanel);
    f("failedPurchasePanel", failedPurchasePanel);
}

} // namespace game
