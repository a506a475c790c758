/*
 * Keeps a tapped object's bubble at the right height above it and turns a tap into a single event.
 * Both set-ups store the object size and then take the same measurement as the per-frame update,
 * so the height is right before the first update. That measurement uses the camera fetched at
 * creation. Without a camera, or when the ray finds no ground, the last good distance is used
 * again.
 */
#include "ui/camp/ObjectInteractionPopup.h"

#include "engine/camera/Camera.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void ObjectInteractionPopup::OnCreate() {
    BasePopup::OnCreate();
    _camera = engine::Camera::main();
}

void ObjectInteractionPopup::Setup(const engine::SpriteRef& iconSprite, float objectSize, engine::Transform* objTr,
                                   const std::string& text) {
    if (engine::Image* icon = _objectIconImage.Get()) {
        icon->SetSprite(iconSprite.path);
        // No icon: an empty frame says less than none.
        icon->SetEnabled(!iconSprite.empty());
    }
    if (engine::Text* label = _text.Get()) label->SetText(text);
    _objectSize = objectSize;
    _objTr = objTr;
    SetSizeWithDistance();
}

void ObjectInteractionPopup::Setup(float objectSize) {
    _objectSize = objectSize;
    SetSizeWithDistance();
}

void ObjectInteractionPopup::SetSizeWithDistance() {
    if (engine::Camera* camera = _camera.Get()) {
        const engine::Transform& eye = camera->transform();
        engine::Vector3 forward = eye.forward();
        const float length = forward.magnitude();
        // A forward vector of almost no length cannot be normalised by the division below, so no
        // ray is cast for it.
        if (length > 0.00001f) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(engine::Ray(eye.position(), forward / length), hit, engine::Physics::Infinity,
                                         _groundLayerMask) &&
                hit.distance >= kMinDistance) {
                _groundDistance = hit.distance;
            }
        }
    }
    // The size shrinks in proportion to the distance. With an object size of 90, a ground distance
    // of 60 gives 90 and puts the upper part at 45; a distance of 120 gives 45 and puts it at
    // 22.5.
    SetSize(_objectSize / (_groundDistance / kReferenceDistance));
}

void ObjectInteractionPopup::SetSize(float objectSize) {
    engine::RectTransform* top = _topPart.Get();
    if (!top) return;
    // The layout's horizontal offset is kept; the size moves the upper part vertically alone.
    const engine::Vector2 at = top->anchoredPosition();
    top->SetAnchoredPosition({at.x, objectSize * 0.5f});
}

float ObjectInteractionPopup::ShownHeight() const {
    const engine::RectTransform* top = _topPart.Get();
    return top ? top->anchoredPosition().y : 0.f;
}

void ObjectInteractionPopup::SetObjTr(engine::Transform* objTr) { _objTr = objTr; }

engine::Transform* ObjectInteractionPopup::ObjectTr() const { return _objTr.Get(); }

void ObjectInteractionPopup::SetHighlightActive(bool isActive) {
    if (engine::GameObject* highlight = _highlight.Get()) highlight->SetActive(isActive);
}

void ObjectInteractionPopup::OnClick() {
    if (IsClosing()) return;
    // Listeners run before the close is started, so they can still read the object the bubble
    // stands over.
    _onClicked.Invoke();
    OnPressedClosePopup();
}

void ObjectInteractionPopup::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_objectIconImage", _objectIconImage);
    f("_text", _text);
    f("_topPart", _topPart);
    f("_highlight", _highlight);
    f("_groundLayerMask", _groundLayerMask);
    f("_objectSize", _objectSize);
    f.Method("OnClick", &ObjectInteractionPopup::OnClick);
}

} // namespace game
