#include "story/CameraMoveTutorialPopup.h"

#include "core/camera/CameraController2.h"
#include "engine/scene/Scene.h"

namespace game {

void CameraMoveTutorialPopup::Setup(const PopupArgs& args) {
    BasePopup::Setup(args);
    if (CameraController2* old = _camController.Get()) old->OnDrag.Remove(this, &CameraMoveTutorialPopup::OnCameraDrag);
    _camController = scene().FindFirst<CameraController2>();
    // The rig reports drags only while the camera may move, so a locked camera keeps the hint up.
    if (CameraController2* rig = _camController.Get()) rig->OnDrag.Add(this, &CameraMoveTutorialPopup::OnCameraDrag);
}

void CameraMoveTutorialPopup::OnCameraDrag() { OnPressedClosePopup(); }

void CameraMoveTutorialPopup::OnDestroyed() {
    if (CameraController2* rig = _camController.Get()) rig->OnDrag.Remove(this, &CameraMoveTutorialPopup::OnCameraDrag);
}

} // namespace game
