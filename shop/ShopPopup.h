#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/popups/BasePopup.h"
#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"

namespace engine {
class GameObject;
class ScrollRect;
class Text;
class Transform;
} // namespace engine

namespace game {

class IGameData;
class IOffersController;
class IPlayerData;
class IPlayerLogic;
class ItemInfoHint;
class ShopCharacterItemView;
class ShopContentItemView;
class ShopFreeItemView;
class ShopItemOrderSlotView;
class ShopItemView;
class ShopOfferView;
class ShopRealItemView;
struct OfferInfo;

// The page the shop opens at.
enum class ShopPage { HardCoins = 0 };

// The shop: the player's coins and, in one scroll, today's deals (resources and a character for
// coins), the free item of every eight hours, one more order slot, the coin packs and the
// player's active offers. Arguments: any first argument scrolls to the coin packs; a second one,
// true, comes from the order strip's buy-slot button and lights the order-slot cell.
class ShopPopup : public BasePopup {
public:
    static constexpr std::string_view kPath = "UI/Popups/ShopPopup";
    static constexpr int CHARACTER_ITEM_IN_DAILY_SET = 3;
    static constexpr double kPurchaseWaitSeconds = 1.0;

    void Setup(const PopupArgs& args) override;
    void SetupDailyDeals();
    void SetupProductPages();
    void SetupOffers();
    void ClearOfferViews();
    void ScrollToHardCoins();

    // purchases
    void OnPressedBuyDealItem(std::string itemId, int hardCoinsPrice);
    void OnPressedBuyOrderSlot(int slotPrice);
    void OnPressedBuyFreeItem();
    void OnPressedBuyCoinPack(std::string productId);
    void OnPressedBuyOffer(const OfferInfo* offer, std::string productId);

    // offers
    void OnOfferStarted(const OfferInfo* offer);
    void OnOfferFinished(const OfferInfo* offer);

    // hints
    void OnShowItemHint(ShopContentItemView& cell);
    void OnHideItemHint();

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    void CompleteDealPurchase(const std::string& itemId, int price);
    void ShowResult(bool success);
    static engine::Task<void> RefreshOffersLayout(engine::Ref<ShopPopup> self);

    // services
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameData> _gameData;
    engine::Ref<IOffersController> _offersController;

    // template
    engine::Ref<engine::Text> hardCoinsValue;
    engine::Ref<engine::Transform> dealItemRoots;
    engine::Ref<engine::Transform> realItemRoots;
    engine::Ref<ShopOfferView> _offerTemplate;
    engine::Ref<engine::GameObject> _offersPageTitle;   // shown with the page
    std::vector<engine::SpriteRef> hardCoinImages;
    std::vector<std::string> hardCoinTitleKeys;
    engine::Ref<engine::ScrollRect> _scroll;
    engine::Ref<ItemInfoHint> _itemInfoHint;
    engine::Ref<engine::GameObject> waitingPurchasePanel;
    engine::Ref<engine::GameObject> successPurchasePanel;
    engine::Ref<engine::GameObject> failedPurchasePanel;

    // found at set-up
    std::vector<engine::Ref<ShopItemView>> dealItems;   // the plain deals, in hierarchy order
    engine::Ref<ShopFreeItemView> freeItem;
    engine::Ref<ShopCharacterItemView> characterItem;
    engine::Ref<ShopItemOrderSlotView> orderSlotItem;
    std::vector<engine::Ref<ShopRealItemView>> realItems;

    engine::Disposable _coinsSubscription;
    bool flagOpenByOrderSlotPlus = false;
    bool _purchasePending = false;   // a deal waits for its second; another tap waits its turn
    engine::RoutineHandle _layoutRoutine;
};

} // namespace game
