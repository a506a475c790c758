#pragma once
#include "core/popups/BasePopup.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "engine/scene/Ref.h"

namespace game {

class IPlayerLogic;
class IUISystem;

// Shown instead of finishing an order whose character waits at a full storage: the way to the
// storage (to make room or buy slots) or to the shop.
class TryFinishOrderButFullStoragePopup : public BasePopup, public IPopupMustBeHideForDialog {
public:
    void Setup(const PopupArgs& args) override;
    void OnPressedGoToShop();
    void OnPressedGoToStorage();

    // services
    void Inject();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<IUISystem> _uiSystem;
    engine::Ref<IPlayerLogic> _playerLogic;
};

} // namespace game
