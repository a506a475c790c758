/*
 * A plain value type for colours, with named constants, byte conversion, blending and scaling. Its
 * arithmetic does not clamp, so components may leave 0..1 until ToRGBA32 packs them.
 */
#pragma once
#include <cstdint>

#include "engine/math/Mathf.h"

namespace engine {

// Linear RGBA colour, components 0..1. Default is transparent black.
struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure (1, 1, 0): the green and blue parts are 235/255 and 4/255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // Only divides by 255, so 51 becomes 0.2; no gamma conversion is applied to the bytes.
    static Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Packed 0xRRGGBBAA with rounding.
    uint32_t ToRGBA32() const;

    // Alpha is scaled too, so halving a colour also halves its opacity.
    friend constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Within 0..1, components less than about 0.00008 apart count as equal, so equality does not
    // carry over a chain of close colours.
    friend bool operator==(Color x, Color y) {
        return Mathf::Approximately(x.r, y.r) && Mathf::Approximately(x.g, y.g) &&
               Mathf::Approximately(x.b, y.b) && Mathf::Approximately(x.a, y.a);
    }
};

} // namespace engine
