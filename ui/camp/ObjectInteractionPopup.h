#pragma once
#include <string>

#include "core/ICharacterStatusPopup.h"
#include "core/popups/BasePopup.h"
#include "engine/assets/AssetRef.h"
#include "engine/physics/LayerMask.h"
#include "engine/rx/Event.h"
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

// The small bubble that hangs over a tapped camp object (a resource, a character, a camp object)
// with the object's icon and name. A tap raises OnClicked and closes the bubble; what the tap
// means is the opener's business. Its upper part floats above the object by half the object's
// size on screen, which grows as the camera comes down to the ground and shrinks as it rises.
class ObjectInteractionPopup : public BasePopup, public IObjectInteractionPopup {
public:
    // A camera this far from the ground along its view shows the bubble at its object size.
    static constexpr float kReferenceDistance = 60.f;
    // Closer than this the ground reading is taken for a glitch and the last good one is kept.
    static constexpr float kMinDistance = 0.01f;

    // set-up
    using BasePopup::Setup;
    void Setup(const engine::SpriteRef& iconSprite, float objectSize, engine::Transform* objTr,
               const std::string& text) override;
    // The size only (bubbles whose template already shows the rest).
    void Setup(float objectSize);
    void SetSize(float objectSize);
    // Measures the camera's distance to the ground ahead of it and sizes the bubble for it.
    void SetSizeWithDistance();
    void SetObjTr(engine::Transform* objTr);
    engine::Transform* ObjectTr() const override;
    void SetHighlightActive(bool isActive) override;

    // the tap (the bubble's button, or the camp when its object is tapped again)
    engine::Event<>& OnClicked() override { return _onClicked; }
    // Raises OnClicked and closes; a tap on a bubble that is already closing does nothing, so
    // two taps in one frame start one action.
    void OnClick() override;

    // what the layout reads
    float ObjectSize() const { return _objectSize; }
    // The upper part's height over the object now.
    float ShownHeight() const;

    // engine
    // The base creation step, then the main camera.
    void OnCreate() override;
    void OnUpdate() override { SetSizeWithDistance(); }
    void Reflect(engine::Fields& f) override;

protected:
    engine::Event<> _onClicked;
    engine::Ref<engine::Image> _objectIconImage;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::RectTransform> _topPart;
    engine::Ref<engine::GameObject> _highlight;
    engine::LayerMask _groundLayerMask;
    engine::Ref<engine::Camera> _camera;
    float _objectSize = 90.f;
    engine::Ref<engine::Transform> _objTr;

private:
    // The last good distance to the ground: a ray that misses (or a camera on the ground) keeps
    // the bubble as it was rather than dividing by nothing.
    float _groundDistance = kReferenceDistance;
};

} // namespace game
