#include "core/worldui/UIFollowToWorldObject.h"

#include "engine/camera/Camera.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIFollowToWorldObject::Setup(engine::Ref<engine::Camera> wCam_, engine::Ref<engine::Camera> uiCam_,
                                  engine::Ref<engine::Transform> trObj_, engine::Vector2 offset_) {
    wCam = wCam_;
    uiCam = uiCam_;
    trObj = trObj_;
    offset = offset_;
    myRT = dynamic_cast<engine::RectTransform*>(&transform());
    parentRT = dynamic_cast<engine::RectTransform*>(transform().parent());
    _following = true;
    Place();
}

void UIFollowToWorldObject::OnLateUpdate() {
    // An element that was never given anything to follow waits for its Setup.
    if (!_following) {
        if (!trObj || !wCam) return;
        myRT = dynamic_cast<engine::RectTransform*>(&transform());
        parentRT = dynamic_cast<engine::RectTransform*>(transform().parent());
        _following = true;
    }
    Place();
}

bool UIFollowToWorldObject::Place() {
    if (!trObj || !wCam) {
        scene().Destroy(gameObject());
        _following = false;
        return false;
    }
    engine::Camera& cam = *wCam;
    const engine::Transform& camTransform = cam.transform();
    engine::RaycastHit hit;
    float d = 0.f;
    if (engine::Physics::Raycast(engine::Ray(camTransform.position(), camTransform.forward()), hit)) d = hit.distance;

    engine::Vector3 screen = cam.WorldToScreenPoint(trObj->position());
    engine::Vector2 local{screen.x, screen.y};
    if (parentRT) {
        engine::Vector2 inParent;
        if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parentRT, local, uiCam.Get(), inParent)) {
            local = inParent;
        }
    }
    if (myRT) myRT->SetAnchoredPosition({local.x + offset.x, local.y + offset.y - d / kDistancePerUnitDrop});
    return true;
}

void UIFollowToWorldObject::Reflect(engine::Fields& f) {
    f("wCam", wCam);
    f("uiCam", uiCam);
    f("trObj", trObj);
    f("offset", offset);
    f("parentRT", parentRT);
    f("myRT", myRT);
    f("bordersConsidered", bordersConsidered);
}

} // namespace game
