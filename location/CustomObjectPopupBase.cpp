/*
 * Keeps a bubble at a fitting height over a camp object. Setup takes the object from the popup
 * arguments and sets the size; on each update a ray from the camera to the ground gives the
 * distance that scales this size into the offset of _topPart. A click tells the listeners first
 * and then closes the bubble.
 */
#include "location/CustomObjectPopupBase.h"

#include "engine/camera/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "location/CustomObjectBase.h"

namespace game {

void CustomObjectPopupBase::Reflect(engine::Fields& f) {
    BasePopup::Reflect(f);
    f("_objectIconImage", _objectIconImage);
    f("_text", _text);
    f("_topPart", _topPart);
    f("_highlight", _highlight);
    f("_groundLayerMask", _groundLayerMask);
    f("_objectSize", _objectSize);
    f.Method("OnClick", &CustomObjectPopupBase::OnClick);
}

void CustomObjectPopupBase::OnCreate() {
    BasePopup::OnCreate();
    _camera = engine::Camera::main();
}

void CustomObjectPopupBase::Setup(const PopupArgs& args) {
    _objTr = nullptr;
    if (!args.empty()) {
        // The object, by whichever of its faces the caller holds.
        engine::Component* object = nullptr;
        // The pointer form of any_cast gives null unless the stored type matches exactly, so at
        // most one of these three applies. A caller holding a derived pointer must convert it to
        // one of these types first. The dynamic_cast crosses from the interface to the component
        // side of the same object.
        if (auto* const* given = std::any_cast<ICustomObject*>(&args[0])) object = dynamic_cast<engine::Component*>(*given);
        if (auto* const* given = std::any_cast<ICustomObjectView*>(&args[0])) object = dynamic_cast<engine::Component*>(*given);
        if (auto* const* given = std::any_cast<CustomObjectBase*>(&args[0])) object = *given;
        if (object) _objTr = &object->transform();
    }
    Setup(kCustomObjectSize);
}

void CustomObjectPopupBase::Setup(float objectSize) {
    _objectSize = objectSize;
    SetSizeWithDistance();
}

void CustomObjectPopupBase::SetHighlightActive(bool isActive) {
    if (engine::GameObject* highlight = _highlight.Get()) highlight->SetActive(isActive);
}

void CustomObjectPopupBase::OnClick() {
    // A bubble already closing ignores further taps, so the listeners are not called again.
    if (IsClosing()) return;
    _onClicked.Invoke();
    OnPressedClosePopup();
}

void CustomObjectPopupBase::SetSizeWithDistance() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Vector3 from = camera->transform().position();
    const engine::Vector3 along = camera->transform().forward().normalized();
    engine::RaycastHit hit;
    // A camera that sees no ground leaves the bubble where it is.
    if (!engine::Physics::Raycast(from, along, hit, engine::Physics::Infinity, _groundLayerMask) || hit.distance <= 0.f) return;
    // For a size of 180, a distance of 60 keeps 180 and a distance of 120 gives 90. SetSize then
    // lifts the top part by half of that, 90 or 45.
    SetSize(_objectSize / (hit.distance / kReferenceDistance));
}

void CustomObjectPopupBase::SetSize(float objectSize) {
    engine::RectTransform* top = _topPart.Get();
    if (!top) return;
    top->SetAnchoredPosition({top->anchoredPosition().x, objectSize * 0.5f});
}

} // namespace game
