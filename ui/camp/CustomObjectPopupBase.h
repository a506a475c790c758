#pragma once
#include "core/ICustomObjectPopup.h"
#include "ui/camp/ObjectInteractionPopup.h"

namespace game {

// The bubble over a camp object in one of its states: the camp's object bubble (the state's icon
// and call to action come from its template), sized for the custom objects; a tap tells the
// object. Being an object bubble, the camp stage treats a second tap on its object as its tap.
class CustomObjectPopupBase : public ObjectInteractionPopup, public ICustomObjectPopup {
public:
    static constexpr float kCustomObjectSize = 180.f;

    CustomObjectPopupBase() { _objectSize = kCustomObjectSize; }

    // set-up
    using ObjectInteractionPopup::Setup;
    // args[0]: the camp object the bubble hangs over (as an ICustomObject, an ICustomObjectView
    // or a CustomObjectBase); the size is the custom objects' one. Anything else leaves the
    // bubble over nothing.
    void Setup(const PopupArgs& args) override;

    // ICustomObjectPopup, answered by the object bubble
    engine::Transform* ObjectTr() const override { return ObjectInteractionPopup::ObjectTr(); }
    void SetObjTr(engine::Transform* objTr) override { ObjectInteractionPopup::SetObjTr(objTr); }
    void SetHighlightActive(bool isActive) override { ObjectInteractionPopup::SetHighlightActive(isActive); }
    void OnClick() override { ObjectInteractionPopup::OnClick(); }
    engine::Event<>& OnClicked() override { return ObjectInteractionPopup::OnClicked(); }
};

} // namespace game
