/*
 * Fades a title in and out on camera events. Setup hides the body and subscribes to the camera
 * controller, whose events set _fade; OnUpdate then moves the alpha a step per frame until it
 * reaches an end. The event handlers leave the alpha alone, so a fade turned round halfway goes on
 * from where it was.
 */
#include "location/BuildingDynamicTitleView.h"

#include "core/CommonHelper.h"
#include "core/camera/CameraController2.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "location/IEntityWithDynamicTitle.h"

namespace game {

void BuildingDynamicTitleView::Reflect(engine::Fields& f) {
    f("title", title);
    f("bodyCanvasGroup", bodyCanvasGroup);
}

void BuildingDynamicTitleView::Setup(IEntityWithDynamicTitle* ent) {
    myEntity = ent;
    if (engine::CanvasGroup* body = bodyCanvasGroup.Get()) {
        body->SetAlpha(0.f);
        body->gameObject().SetActive(false);
    }
    // Unsubscribes from the earlier controller first, so a second Setup does not attach the
    // handlers twice.
    if (CameraController2* rig = camController.Get()) {
        rig->OnDrag.Remove(this, &BuildingDynamicTitleView::OnDownTap);
        rig->OnUpTap.Remove(this, &BuildingDynamicTitleView::OnUpTap);
    }
    camController = scene().FindFirst<CameraController2>(true);
    if (CameraController2* rig = camController.Get()) {
        rig->OnDrag.Add(this, &BuildingDynamicTitleView::OnDownTap);
        rig->OnUpTap.Add(this, &BuildingDynamicTitleView::OnUpTap);
    }
}

void BuildingDynamicTitleView::OnDownTap() {
    if (!bodyCanvasGroup) return;
    // The entity is asked at each call, so a new level shows at the next drag. If the entity is
    // gone, the old text stays and the fade still runs.
    if (IEntityWithDynamicTitle* entity = myEntity.Get()) {
        if (engine::Text* label = title.Get()) {
            label->SetText(CommonHelper::GetBuildingNameAndLevel(entity->DynamicTitleTextId(), entity->Level()));
        }
    }
    _fade = Fade::In;
}

void BuildingDynamicTitleView::OnUpTap() { FadeTitle(); }

void BuildingDynamicTitleView::FadeTitle() {
    if (!bodyCanvasGroup) return;
    _fade = Fade::Out;
}

void BuildingDynamicTitleView::OnUpdate() {
    engine::CanvasGroup* body = bodyCanvasGroup.Get();
    if (_fade == Fade::None || !body) return;
    // At 60 frames a second the step is 10 / 60, about 0.17, so a full fade takes about six
    // frames.
    const float step = kFadeSpeed * engine::Time::deltaTime();
    if (_fade == Fade::In) {
        // Setup and a finished fade-out leave the body inactive, so it is switched on before its
        // alpha rises.
        body->gameObject().SetActive(true);
        body->SetAlpha(body->alpha() + step);
        if (body->alpha() >= 1.f) {
            body->SetAlpha(1.f);
            _fade = Fade::None;
        }
        return;
    }
    body->SetAlpha(body->alpha() - step);
    if (body->alpha() <= 0.f) {
        body->SetAlpha(0.f);
        body->gameObject().SetActive(false);
        _fade = Fade::None;
    }
}

} // namespace game
