/*
 * Each of the popup's two buttons opens another screen and then closes the popup. The shop is
 * opened through the UI system, the storage by raising the main screen's own button event. Setup
 * has to run before a press, because it fetches the UI system that the shop button needs.
 */
#include "ui/orders/TryFinishOrderButFullStoragePopup.h"

#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IUISystem.h"
#include "data/saves/IPlayerLogic.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Scene.h"
#include "ui/meta/MainUiView.h"

namespace game {

void TryFinishOrderButFullStoragePopup::Inject() {
    const engine::Container& services = GameContextRoot::Services();
    // An unbound service leaves its reference empty; without the UI system OnPressedGoToShop just
    // closes the popup.
    if (services.IsBound<IUISystem>()) _uiSystem = services.Resolve<IUISystem>();
    if (services.IsBound<IPlayerLogic>()) _playerLogic = services.Resolve<IPlayerLogic>();
}

void TryFinishOrderButFullStoragePopup::Setup(const PopupArgs& args) {
    Inject();
    BasePopup::Setup(args);
}

void TryFinishOrderButFullStoragePopup::OnPressedGoToShop() {
    if (IUISystem* ui = _uiSystem.Get()) ui->OpenPopup<BasePopup>(Constants::SHOP_POPUP, PopupArgs{0});
    OnPressedClosePopup();
}

void TryFinishOrderButFullStoragePopup::OnPressedGoToStorage() {
    // The storage popup opens the way the main screen's storage button opens it: the camp stage
    // answers that event with the storage building's popup.
    if (MainUiView* hud = scene().FindFirst<MainUiView>()) hud->OnStorageButtonClicked.Invoke();
    OnPressedClosePopup();
}

void TryFinishOrderButFullStoragePopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f.Method("OnPressedGoToShop", &TryFinishOrderButFullStoragePopup::OnPressedGoToShop);
    f.Method("OnPressedGoToStorage", &TryFinishOrderButFullStoragePopup::OnPressedGoToStorage);
}

} // namespace game
