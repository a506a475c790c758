#pragma once
#include "engine/math/Vector.h"
#include "engine/reflect/Fields.h"

namespace engine {
class RectTransform;
}

namespace game {

// One set of layout values of a UI element (its anchors, scale, size, pivot, position and
// whether it shows), as a layout adapter keeps it for one screen orientation.
struct UIRectParameters {
    bool Remembered = false;

    // reading
    bool ShowObject() const { return showObject; }
    engine::Vector2 AnchorMin() const { return anchorMin; }
    engine::Vector2 AnchorMax() const { return anchorMax; }
    engine::Vector2 LocalScale() const { return localScale; }
    engine::Vector2 SizeDelta() const { return sizeDelta; }
    engine::Vector2 Pivot() const { return pivot; }
    engine::Vector2 AnchorPos() const { return anchorPos; }

    // Takes the element's current values (and whether its object is active).
    void Remember(const engine::RectTransform& rect);

    void Reflect(engine::Fields& f) {
        f("Remembered", Remembered);
        f("showObject", showObject);
        f("anchorMin", anchorMin);
        f("anchorMax", anchorMax);
        f("localScale", localScale);
        f("sizeDelta", sizeDelta);
        f("pivot", pivot);
        f("anchorPos", anchorPos);
    }

    bool showObject = false;
    engine::Vector2 anchorMin;
    engine::Vector2 anchorMax;
    engine::Vector2 localScale;
    engine::Vector2 sizeDelta;
    engine::Vector2 pivot;
    engine::Vector2 anchorPos;
};

} // namespace game
