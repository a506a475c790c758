#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

// A rectangle showing a sprite (by resource path) tinted by its colour, or a flat colour when
// it has none. A filled image shows only the part its fill amount covers (bars, timers).
class Image : public Graphic, public ILayoutElement {
public:
    Drawn drawnAs() const noexcept override { return Drawn::Image; }
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Fill origins, by method: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
    // Radial90 BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
    // Radial180 and Radial360 Bottom 0, Left 1, Top 2, Right 3.

    // sprite
    const std::string& sprite() const { return _sprite.path; }
    void SetSprite(std::string path) { _sprite.path = std::move(path); }
    bool preserveAspect = false;
    void SetNativeSize() override;

    // fill
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    // Whether a point of the image (0..1 across its rect) is shown under the current fill.
    bool FillCovers(Vector2 uv) const;

    // layout: the sprite's size
    float preferredWidth() const override;
    float preferredHeight() const override;

    void Reflect(Fields& f) override;

private:
    SpriteRef _sprite;
    float _fillAmount = 1.f;
};

} // namespace engine
