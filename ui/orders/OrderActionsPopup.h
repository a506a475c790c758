#pragma once
#include <map>
#include <memory>

#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "ui/orders/OrderSpeedupPopup.h"
#include "ui/orders/WatchedPtr.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class GraphicRaycaster;
class Text;
} // namespace engine

namespace game {

class CharacterStatusPopup;
class CharacterView;
class IGameController;
class IHintSystem;
class IGameFactory;
class IOrder2;
class IPlayerData;
class IPlayerLogic;
class ItemSpeedup;
class IUISystem;
class OrderProgressViewController;

// What the player can do with one order from the strip: finish it now (free in its work stage's
// last 30 s, else for 50 coins after a confirmation), spend speed-up items on it, or cancel it.
// The camera looks at the order's target while the popup is open. Its argument is the order.
class OrderActionsPopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    static constexpr int kFinishPrice = 50;
    static constexpr float kFreeSeconds = 30.f;
    static constexpr double kScanSeconds = 0.5;

    void Setup(const PopupArgs& args) override;

    // buttons (bound in the template)
    void OnPressedButtonFinishNow();
    void OnPressedButtonUseSpeedups();
    void OnPressedButtonCancelOrder();
    void OnPressedClosePopup() override;
    // A character tapped behind the popup.
    void OnTapToCharacter(CharacterView& charView);
    // The blocked character's status bubble tapped through the popup: the popup gives way (and
    // the camera its saved places) to what the bubble leads to.
    void OnPrevPressedClosePopup();
    // The status bubble the popup keeps tappable above its shade, while it does.
    CharacterStatusPopup* StatusPopup() const { return charStatusPopup.Get(); }

    engine::Button* ButtonFinishOrderNow() const { return _buttonFinishOrderNow.Get(); }
    bool FinishFree() const { return finishFree; }
    IOrder2* Order() const { return order.Get(); }
    OrderSpeedupPopup* SpeedupPopup() const { return orderSpeedupPopup.Get(); }

    // True when the order's character, or its previous one, has no tool or waits at a full storage.
    static bool StatusOrderNoToolOrStorageIsFull(const IOrder2* order);

    // services
    void Inject();

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    void ScanLastActionTime();
    void UpdateFinishButton();
    void FinishNowAction();
    void UseSpeedups(const std::map<std::shared_ptr<ItemSpeedup>, int>& selectedSpeedups, int totalSpeedupSeconds);
    bool StorageIsFullAndThisOrderNotFinished() const;
    bool ShowHintIfNotExistEquipment();
    // The stuck previous character's reaction instead of finishing; false when there is none to play.
    bool PlayStuckReaction();
    // The status bubble of a character with no tool or at a full storage stays tappable above the
    // popup's shade; the close puts it back.
    void PrepareStatusIconForTapIfCan();
    void ClearStatusButton();
    void OpenFullStoragePopup();
    void ShowAgain();
    void OnCompletedOrderHandler(IOrder2* order);
    void OnConfirmFinish(bool confirmed);
    void OnConfirmNotEnoughCoins(bool confirmed);
    void OnUsingSpeedups();
    void OnSpeedupClosed(OrderSpeedupPopup::ReturnCode code);
    CharacterView* FindCharacterView(const std::string& id) const;

    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    engine::Ref<IGameController> _gameController;
    engine::Ref<IGameFactory> _gameFactory;
    engine::Ref<IHintSystem> _hintSystem;

    engine::Ref<engine::Button> _buttonFinishOrderNow;
    engine::Ref<engine::Text> finishNowPrice;
    engine::Ref<engine::GameObject> finishNowPriceGoldIcon;
    engine::Ref<OrderProgressViewController> orderViewController;

    WatchedPtr<IOrder2> order;
    engine::Ref<OrderSpeedupPopup> orderSpeedupPopup;
    bool closed = false;
    bool finishFree = false;
    bool _finishShownOnce = false;  // the label is written at the first scan whatever it finds
    bool _cameraFocused = false;
    engine::Ref<engine::Button> myStatusButton;
    engine::Ref<CharacterStatusPopup> charStatusPopup;
    // What the popup gave the status button (a canvas or raycaster it had already stays).
    engine::Ref<engine::Canvas> _statusCanvas;
    engine::Ref<engine::GraphicRaycaster> _statusRaycaster;
    bool _statusCanvasAdded = false;
    int _statusCanvasOrder = 0;
    bool _statusCanvasOverride = false;
};

// The surface behind the actions popup's panel: a tap there on a character opens that
// character's card instead.
class OrderActionsBackTapCharacterCatcher : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<OrderActionsPopup> targetPopup;
};

} // namespace game
