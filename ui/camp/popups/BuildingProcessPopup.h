#pragma once
#include <functional>

#include "core/IBuildingProcessPopup.h"
#include "core/popups/BasePopup.h"
#include "engine/rx/Disposable.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
} // namespace engine

namespace game {

// The panel over a building being placed, built or upgraded: a progress bar and, while it is
// placed, a confirm button (usable only while the building stands on a free place) and a cancel
// button.
class BuildingProcessPopup : public BasePopup, public IBuildingProcessPopup {
public:
    // set-up: the placement's two actions and the ghost whose place decides whether it may be confirmed
    void Setup(std::function<void()> onConfirm, std::function<void()> onCancel, IPlaceableObject* placeable,
               bool showPlacementButtons) override;
    using BasePopup::Setup;

    // display
    // 0 to 1.
    void SetProgress(float progress) override;
    void SetButtonsVisible(bool isVisible);
    void SetConfirmInteractable(bool interactable);
    void SetProgressVisible(bool isVisible);

    // buttons: each hides both, then runs its action
    void Confirm();
    void Cancel() override;

    // engine
    void OnDestroyed() override;
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::Button> _confirmButton;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::GameObject> _progressBarObject;
    engine::Ref<engine::CanvasGroup> _buttonsGroup;
    std::function<void()> _onBuildingConfirm;
    std::function<void()> _onBuildingCancel;
    engine::Disposable _placeableSubscription;
};

} // namespace game
