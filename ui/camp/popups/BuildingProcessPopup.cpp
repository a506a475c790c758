/*
 * Shows the progress bar and the confirm and cancel buttons of a building being placed, and passes
 * the presses on to two callbacks. Setup stores the callbacks, follows the placeable object's
 * signal to enable or disable confirm, and resets the bar. It may run again on the same popup, so
 * it drops the earlier subscription and listeners first.
 */
#include "ui/camp/popups/BuildingProcessPopup.h"

#include <algorithm>

#include "core/IPlaceableObject.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace game {

void BuildingProcessPopup::Setup(std::function<void()> onConfirm, std::function<void()> onCancel, IPlaceableObject* placeable,
                                 bool showPlacementButtons) {
    _onBuildingConfirm = std::move(onConfirm);
    _onBuildingCancel = std::move(onCancel);
    // Dropped even when no new placeable is given; otherwise the previous one would go on
    // switching the confirm button.
    _placeableSubscription.Dispose();
    if (placeable) {
        _placeableSubscription = placeable->OnBecamePlaceable().Subscribe([this](bool placeableNow) {
            SetConfirmInteractable(placeableNow);
        });
    }
    // A second set-up (a move after the build) must not run the actions twice.
    if (engine::Button* confirm = _confirmButton.Get()) {
        confirm->onClick.RemoveListeners(this);
        confirm->onClick.AddListener(this, &BuildingProcessPopup::Confirm);
    }
    if (engine::Button* cancel = _cancelButton.Get()) {
        cancel->onClick.RemoveListeners(this);
        cancel->onClick.AddListener(this, &BuildingProcessPopup::Cancel);
    }
    SetProgress(0.f);
    SetButtonsVisible(showPlacementButtons);
}

void BuildingProcessPopup::SetProgress(float progress) {
    // Values outside the range are cut to its ends: 1.2 fills the bar as 1, and -0.1 as 0.
    if (engine::Image* fill = _progressFill.Get()) fill->SetFillAmount(std::clamp(progress, 0.f, 1.f));
}

void BuildingProcessPopup::SetButtonsVisible(bool isVisible) {
    engine::CanvasGroup* group = _buttonsGroup.Get();
    if (!group) return;
    // Alpha only makes the group invisible. The other two flags must change with it, or unseen
    // buttons would still take taps or block what lies behind them.
    group->SetAlpha(isVisible ? 1.f : 0.f);
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
}

void BuildingProcessPopup::SetConfirmInteractable(bool interactable) {
    if (engine::Button* confirm = _confirmButton.Get()) confirm->SetInteractable(interactable);
}

void BuildingProcessPopup::SetProgressVisible(bool isVisible) {
    if (engine::GameObject* bar = _progressBarObject.Get()) bar->SetActive(isVisible);
}

void BuildingProcessPopup::Confirm() {
    // Hidden before the callback runs, so a callback that shows the buttons again has the last
    // word. Without a callback the press only hides them.
    SetButtonsVisible(false);
    if (_onBuildingConfirm) _onBuildingConfirm();
}

void BuildingProcessPopup::Cancel() {
    SetButtonsVisible(false);
    if (_onBuildingCancel) _onBuildingCancel();
}

// The subscription's handler captures this popup, so it must end before the popup is gone.
void BuildingProcessPopup::OnDestroyed() { _placeableSubscription.Dispose(); }

void BuildingProcessPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_progressFill", _progressFill);
    f("_confirmButton", _confirmButton);
    f("_cancelButton", _cancelButton);
    f("_progressBarObject", _progressBarObject);
    f("_buttonsGroup", _buttonsGroup);
    f.Method("Confirm", &BuildingProcessPopup::Confirm);
    f.Method("Cancel", &BuildingProcessPopup::Cancel);
}

} // namespace game
