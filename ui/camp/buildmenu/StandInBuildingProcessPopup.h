#pragma once
#include <functional>

#include "core/popups/BasePopup.h"
#include "engine/rx/Disposable.h"
#include "engine/scene/Ref.h"
#include "location/IBuildingProcessPopup.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
} // namespace engine

namespace game {

// The bubble over a building being placed: a confirm button (usable while the ghost may be put
// down), a cancel button, and the construction's progress bar once it is being built.
// A stand-in: the building popups' own process bubble replaces it in the template and in
// RegisterGameComponents, and this file goes.
class StandInBuildingProcessPopup : public BasePopup, public IBuildingProcessPopup {
public:
    using BasePopup::Setup;
    void Setup(std::function<void()> onConfirm, std::function<void()> onCancel, IPlaceableObject* placeable,
               bool showPlacementButtons) override;
    void Confirm();
    void Cancel() override;
    void SetProgress(float fraction) override;
    void SetButtonsVisible(bool visible);
    void SetConfirmInteractable(bool interactable);
    void SetProgressVisible(bool visible);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Ref<engine::Button> _confirmButton;
    engine::Ref<engine::Button> _cancelButton;
    engine::Ref<engine::CanvasGroup> _buttonsGroup;
    engine::Ref<engine::Image> _progressFill;
    engine::Ref<engine::GameObject> _progressBarObject;
    std::function<void()> _onConfirm;
    std::function<void()> _onCancel;
    engine::Disposable _placeable;
};

} // namespace game
