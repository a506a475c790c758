#pragma once
#include "core/popups/BasePopup.h"
#include "engine/scene/Ref.h"

namespace game {

class CameraController2;

// Tells the player to drag the camera, and goes away at the first drag.
class CameraMoveTutorialPopup : public BasePopup {
public:
    void Setup(const PopupArgs& args) override;

    // engine
    void OnDestroyed() override;

private:
    void OnCameraDrag();

    engine::Ref<CameraController2> _camController;
};

} // namespace game
