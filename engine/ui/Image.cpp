/*
 * Decides which part of a filled image is shown and reports the sprite's size to layout.
 * FillCovers tests one point at a time: linear fills compare a coordinate with the fill amount,
 * while radial fills measure the angle from a start direction through Sweep and compare it with
 * the amount's share of the full arc. The amount is kept within 0 to 1 both when set and when read
 * through reflection.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2.f * Mathf::PI;

// Angle swept from `start` to `p` in the fill's direction, in [0, 2 pi).
float Sweep(Vector2 start, Vector2 p, bool clockwise) {
    float a = std::atan2(start.y, start.x), b = std::atan2(p.y, p.x);
    float d = clockwise ? a - b : b - a;
    // fmod keeps the sign of its input, so a negative angle needs a full turn added: clockwise
    // from up (90 degrees) to left (180) is -90, which becomes 270.
    d = std::fmod(d, kTwoPi);
    if (d < 0.f) d += kTwoPi;
    return d;
}

Vector2 RotateCw(Vector2 v) { return {v.y, -v.x}; }
Vector2 RotateCcw(Vector2 v) { return {-v.y, v.x}; }

} // namespace

void Image::SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }

bool Image::FillCovers(Vector2 uv) const {
    if (type != Type::Filled) return true;
    if (_fillAmount >= 1.f) return true;
    // Settled before the comparisons below, which at 0 would still cover the points lying exactly
    // on the starting edge.
    if (_fillAmount <= 0.f) return false;
    const float f = _fillAmount;
    switch (fillMethod) {
    case FillMethod::Horizontal: return fillOrigin == 1 ? uv.x >= 1.f - f : uv.x <= f;
    case FillMethod::Vertical: return fillOrigin == 1 ? uv.y >= 1.f - f : uv.y <= f;
    case FillMethod::Radial90: {
        static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Clockwise fills start along the edge that leaves the corner counter-clockwise-most.
        static const Vector2 cwStart[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        static const Vector2 ccwStart[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
        // Wraps any origin into 0 to 3 for the tables, negative ones included: -1 % 4 is -1 in
        // C++, and adding 4 makes it 3.
        int o = ((fillOrigin % 4) + 4) % 4;
        Vector2 p = uv - corners[o];
        Vector2 start = fillClockwise ? cwStart[o] : ccwStart[o];
        float sweep = Sweep(start, p, fillClockwise);
        // The full arc is a quarter turn. From the bottom left, clockwise at 0.5, the limit is 45
        // degrees from straight up: (0.2, 0.8) at about 14 is shown, (0.8, 0.2) at about 76 is
        // not.
        return sweep <= f * (Mathf::PI * 0.5f) + 1e-6f;
    }
    case FillMethod::Radial180:
    case FillMethod::Radial360: {
        // Origins: the edge the fill starts from (Bottom, Left, Top, Right) as an outward direction.
        static const Vector2 outward[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
        int o = ((fillOrigin % 4) + 4) % 4;
        if (fillMethod == FillMethod::Radial360) {
            Vector2 p = uv - Vector2(0.5f, 0.5f);
            // Clockwise from the bottom at 0.25 this shows the lower-left quarter.
            return Sweep(outward[o], p, fillClockwise) <= f * kTwoPi + 1e-6f;
        }
        static const Vector2 edgeMid[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
        Vector2 p = uv - edgeMid[o];
        // The sweep starts along the edge itself, a quarter turn from its outward direction: for
        // the bottom edge, clockwise starts pointing left and passes over the top to the right.
        Vector2 start = fillClockwise ? RotateCw(outward[o]) : RotateCcw(outward[o]);
        return Sweep(start, p, fillClockwise) <= f * Mathf::PI + 1e-6f;
    }
    }
    return true;
}

void Image::SetNativeSize() {
    Vector2 size;
    // Without a sprite, or when its size cannot be had, the rect keeps its present size.
    if (_sprite.empty() || !UISystem::SpriteSize(_sprite.path, size)) return;
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
    rectTransform().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
}

float Image::preferredWidth() const {
    Vector2 size;
    return !_sprite.empty() && UISystem::SpriteSize(_sprite.path, size) ? size.x : 0.f;
}

float Image::preferredHeight() const {
    Vector2 size;
    return !_sprite.empty() && UISystem::SpriteSize(_sprite.path, size) ? size.y : 0.f;
}

void Image::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("sprite", _sprite);
    f("preserveAspect", preserveAspect);
    f("type", type);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillClockwise", fillClockwise);
    f("fillAmount", _fillAmount);
    // Reading writes the field directly, bypassing SetFillAmount, so the range is restored here.
    if (f.GetMode() == Fields::Mode::Read) _fillAmount = Mathf::Clamp01(_fillAmount);
}

} // namespace engine
