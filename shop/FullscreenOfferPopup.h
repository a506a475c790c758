#pragma once
#include <string_view>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupDialogueWaitsFor.h"
#include "engine/async/Task.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class IGameData;
class IOffersController;
class ItemInfoHint;
class OfferData;
class ShopContentItemView;
struct OfferInfo;

// One offer over the whole screen: its picture and texts, what it holds, how many times it can
// still be taken, the time left at its discount, its prices and the button that takes it. A
// story dialogue waits until the player has closed it rather than opening over it.
class FullscreenOfferPopup : public BasePopup, public IPopupDialogueWaitsFor {
public:
    static constexpr std::string_view kPath = "UI/Popups/FullscreenOfferPopup";
    static constexpr std::string_view kCharacterPath = "UI/Popups/FullscreenOfferCharacterPopup";

    // The record may be null: then the offer counts as started 100 s ago and never taken.
    void Setup(const OfferInfo& offer, const OfferData* record);
    void SetupContent();
    void SetTimer(int seconds);
    void SetBuyButtonActive(bool active);
    void SetupProduct();
    void OnShowItemHint(ShopContentItemView& cell);
    void OnHideItemHint();
    // The buy button: the content is granted, and the popup closes.
    void OnPressedBuy();

    const OfferInfo* Offer() const { return _offerInfo; }

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void Inject();
    static engine::Task<void> CountdownRoutine(engine::Ref<FullscreenOfferPopup> self);

    engine::Ref<IOffersController> _offersController;
    engine::Ref<IGameData> _gameData;

    engine::Ref<engine::Text> _offerTitle;
    engine::Ref<engine::Text> _offerDescription;
    engine::Ref<engine::Text> _offerPriceDiscounted;
    engine::Ref<engine::Text> _offerPriceFullPrice;
    engine::Ref<engine::CanvasGroup> _fullPriceGroup;
    engine::Ref<engine::Image> _image;
    engine::Ref<engine::Image> _pinImage;
    engine::Ref<engine::Image> _tapeImage;
    engine::Ref<engine::Text> _tapeText;
    engine::Ref<engine::GameObject> _canBePurchasedObj;
    engine::Ref<engine::Text> _canBePurchased;
    engine::Ref<engine::GameObject> _timerObj;
    engine::Ref<engine::Text> _timerText;
    engine::Ref<ShopContentItemView> _contentTemplate;
    engine::Ref<engine::Button> _buyButton;
    engine::Ref<ItemInfoHint> _itemInfoHint;

    const OfferInfo* _offerInfo = nullptr;
    int _startTime = 0;   // of the discount, by the game clock
    engine::RoutineHandle _countdown;
};

} // namespace game
