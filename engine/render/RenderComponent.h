#pragma once
#include <cstring>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
class GeometrySink;

// Everything a renderer's geometry depends on besides the view, for renderers whose geometry is a
// pure function of a few values: the same stamp under the same view gives the same polygons.
struct GeometryStamp {
    float matrix[16] = {};
    Vector4 a, b, c, d;
    int kind = 0;
    friend bool operator==(const GeometryStamp& x, const GeometryStamp& y) {
        return std::memcmp(x.matrix, y.matrix, sizeof x.matrix) == 0 && Same(x.a, y.a) && Same(x.b, y.b) && Same(x.c, y.c) &&
               Same(x.d, y.d) && x.kind == y.kind;
    }

private:
    // Exactly the same floats (Vector4's own == allows a little).
    static bool Same(Vector4 p, Vector4 q) { return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w; }
};

// Base of the placeholder-art renderers that draw scene objects: a colour, a small material
// property bag and a greyed variant. It draws while it is enabled, its object is active and it
// is visible.
class RenderComponent : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindRenderer; }
    // look
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }
    // "_BaseColor" in the bag, when set, wins over the colour.
    MaterialPropertyBlock& propertyBlock() { return _properties; }
    const MaterialPropertyBlock& propertyBlock() const { return _properties; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _properties = block; }
    // The greyed look of something unavailable (desaturated and dimmed).
    bool greyed = false;

    // visibility
    bool visible = true;
    bool isVisible() const { return visible && isActiveAndEnabled(); }

    // The colour drawn, after the bag and the greyed variant.
    Color EffectiveColor() const;
    // Texture scale (x, y) and offset (z, w).
    Vector4 textureScaleOffset() const { return _properties.GetVector(MaterialPropertyBlock::kMainTexST, {1, 1, 0, 0}); }

    // Describes what to draw in world space.
    virtual void EmitGeometry(GeometrySink& sink) const = 0;
    // A sphere around everything EmitGeometry would give, so a view can pass over what lies wholly
    // outside it; false when the renderer cannot tell (then it is always emitted).
    virtual bool WorldBounds(Vector3& /*centre*/, float& /*radius*/) const { return false; }
    // Fills `stamp` when EmitGeometry depends on nothing else (then a still view over a still
    // renderer reuses last frame's polygons); false when it cannot say.
    virtual bool Stamp(GeometryStamp& /*stamp*/) const { return false; }
    void Reflect(Fields& f) override;

private:
    Color _color = Color::white();
    MaterialPropertyBlock _properties;
};

// The greyed variant of a colour: its grey value, dimmed a little, alpha kept.
Color GreyedColor(Color c);

} // namespace engine
