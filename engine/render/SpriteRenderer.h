#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// A sprite (by resource path) on a quad in the object's XY plane, centred on it, seen from both
// sides. Its size is the sprite's pixels over pixelsPerUnit, or `size` when that is set.
class SpriteRenderer : public RenderComponent {
public:
    const std::string& sprite() const { return _sprite.path; }
    void SetSprite(std::string path) { _sprite.path = std::move(path); }
    float pixelsPerUnit = 100.f;
    Vector2 size;  // zero: from the sprite
    bool flipX = false;
    bool flipY = false;

    // The world size it draws at (1x1 when the sprite's size is unknown).
    Vector2 DrawSize() const;
    void EmitGeometry(GeometrySink& sink) const override;
    void Reflect(Fields& f) override;

private:
    SpriteRef _sprite;
};

} // namespace engine
