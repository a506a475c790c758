#pragma once
#include "core/ICustomObjectPopup.h"
#include "core/popups/BasePopup.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Ref.h"

namespace engine {
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
} // namespace engine

namespace game {

// The bubble over a camp object in one of its states: the state's icon and call to action from
// its template; a tap tells the object. It rises above the object in proportion to how large the
// object looks, the camera's distance to the ground deciding.
class CustomObjectPopupBase : public BasePopup, public ICustomObjectPopup {
public:
    static constexpr float kCustomObjectSize = 180.f;
    // The camera distance at which the bubble shows the object's size as it is.
    static constexpr float kReferenceDistance = 60.f;

    // set-up
    // args[0]: the camp object the bubble hangs over (as an ICustomObject, an ICustomObjectView
    // or a CustomObjectBase); the size is the custom objects' one. Anything else leaves the
    // bubble over nothing.
    void Setup(const PopupArgs& args) override;
    void Setup(float objectSize);

    // ICustomObjectPopup
    engine::Transform* ObjectTr() const override { return _objTr.Get(); }
    void SetObjTr(engine::Transform* objTr) override { _objTr = objTr; }
    void SetHighlightActive(bool isActive) override;
    void OnClick() override;
    engine::Event<>& OnClicked() override { return _onClicked; }

    // height over the object
    void SetSizeWithDistance();
    void SetSize(float objectSize);
    float ObjectSize() const { return _objectSize; }

    // engine
    void OnCreate() override;
    void OnUpdate() override { SetSizeWithDistance(); }
    void Reflect(engine::Fields& f) override;

private:
    engine::Event<> _onClicked;
    engine::Ref<engine::Image> _objectIconImage;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::RectTransform> _topPart;  // its height is the bubble's height over the object
    engine::Ref<engine::GameObject> _highlight;
    engine::LayerMask _groundLayerMask;
    engine::Ref<engine::Camera> _camera;
    float _objectSize = kCustomObjectSize;
    engine::Ref<engine::Transform> _objTr;
};

} // namespace game
