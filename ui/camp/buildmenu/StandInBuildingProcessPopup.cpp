/*
 * Runs the two phases of placing something: confirm and cancel buttons first, then a progress bar.
 * Setup stores the callbacks, ties the confirm button to the placeable's state and picks the
 * starting phase. Confirm moves from the buttons to the bar, while Cancel hides the buttons and
 * leaves the bar alone. Widgets are looked up at the moment of use, and a missing one is skipped.
 */
#include "ui/camp/buildmenu/StandInBuildingProcessPopup.h"

#include <algorithm>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "location/IPlaceableObject.h"

namespace game {

void StandInBuildingProcessPopup::Setup(std::function<void()> onConfirm, std::function<void()> onCancel,
                                        IPlaceableObject* placeable, bool showPlacementButtons) {
    _onConfirm = std::move(onConfirm);
    _onCancel = std::move(onCancel);
    // The old subscription ends first, even when the new placeable is null, so an earlier
    // placeable can't go on switching this button.
    _placeable.Dispose();
    if (placeable) {
        // The present state is read once here; the subscription below then carries later changes.
        SetConfirmInteractable(placeable->CanBePlaced());
        _placeable = placeable->OnBecamePlaceable().Subscribe([this](bool can) { SetConfirmInteractable(can); });
    }
    if (engine::Button* confirm = _confirmButton.Get()) {
        // Clearing first keeps a repeated Setup from stacking listeners, which would run Confirm
        // twice for one tap.
        confirm->onClick.RemoveAllListeners();
        confirm->onClick.AddListener(this, &StandInBuildingProcessPopup::Confirm);
    }
    if (engine::Button* cancel = _cancelButton.Get()) {
        cancel->onClick.RemoveAllListeners();
        cancel->onClick.AddListener(this, &StandInBuildingProcessPopup::Cancel);
    }
    SetProgress(0.f);
    SetButtonsVisible(showPlacementButtons);
    SetProgressVisible(!showPlacementButtons);
}

void StandInBuildingProcessPopup::Confirm() {
    SetButtonsVisible(false);
    SetProgressVisible(true);
    // A copy is called, so a callback that runs Setup again can replace _onConfirm without
    // destroying the function still executing.
    if (auto confirm = _onConfirm) confirm();
}

void StandInBuildingProcessPopup::Cancel() {
    SetButtonsVisible(false);
    if (auto cancel = _onCancel) cancel();
}

void StandInBuildingProcessPopup::SetProgress(float fraction) {
    if (engine::Image* fill = _progressFill.Get()) fill->SetFillAmount(std::clamp(fraction, 0.f, 1.f));
}

void StandInBuildingProcessPopup::SetButtonsVisible(bool visible) {
    engine::CanvasGroup* group = _buttonsGroup.Get();
    if (!group) return;
    // The group stays active and is only made transparent, so input has to be switched off as well
    // or the unseen buttons would still take taps.
    group->SetAlpha(visible ? 1.f : 0.f);
    group->interactable = visible;
    group->blocksRaycasts = visible;
}

void StandInBuildingProcessPopup::SetConfirmInteractable(bool interactable) {
    if (engine::Button* confirm = _confirmButton.Get()) confirm->SetInteractable(interactable);
}

void StandInBuildingProcessPopup::SetProgressVisible(bool visible) {
    if (engine::GameObject* bar = _progressBarObject.Get()) bar->SetActive(visible);
}

void StandInBuildingProcessPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_confirmButton", _confirmButton);
    f("_cancelButton", _cancelButton);
    f("_buttonsGroup", _buttonsGroup);
    f("_progressFill", _progressFill);
    f("_progressBarObject", _progressBarObject);
}

} // namespace game
