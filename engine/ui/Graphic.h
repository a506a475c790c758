#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;

// The materials UI graphics draw with: the default, or the greyed look of something unavailable.
enum class UIMaterial { Default, Greyed };

// Base of every visible UI element. It draws within its RectTransform's rect, tinted by its
// colour, the transition tint of a control that owns it and the canvas groups above it.
class Graphic : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindGraphic; }
    // What the renderer draws it as, so a frame needs no cast per element.
    enum class Drawn : uint8_t { Nothing, Image, Text };
    virtual Drawn drawnAs() const noexcept { return Drawn::Nothing; }
    // look
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    UIMaterial material() const { return _material; }
    void SetMaterial(UIMaterial m) { _material = m; }
    bool greyed() const { return _material == UIMaterial::Greyed; }
    // The colour a control's state (pressed, disabled) multiplies in; white when no control drives it.
    Color tint() const { return _tint; }
    void SetTint(Color c) { _tint = c; }

    // hit testing
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    // Whether a point of the rect (local space) counts as a hit; the whole rect by default.
    virtual bool IsRaycastLocationValid(Vector2 /*localPoint*/) const { return true; }

    // placement
    RectTransform& rectTransform() const;
    // The nearest canvas above it.
    Canvas* canvas() const;
    // Sizes the rect to the content's natural size (an image's sprite); nothing by default.
    virtual void SetNativeSize() {}

    void Reflect(Fields& f) override;

private:
    Color _color = Color::white();
    Color _tint = Color::white();
    UIMaterial _material = UIMaterial::Default;
    bool _raycastTarget = true;
};

} // namespace engine
