/*
 * Looks up a graphic's rect transform and nearest canvas afresh on each call, throwing when the
 * object's transform is no RectTransform.
 */
#include "engine/ui/Graphic.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) throw std::logic_error("UI graphic '" + gameObject().GetName() + "' has no RectTransform");
    return *rt;
}

Canvas* Graphic::canvas() const { return FindCanvasAbove(gameObject()); }

// The tint is not listed, so it does not travel with the reflected fields.
void Graphic::Reflect(Fields& f) {
    f("color", _color);
    f("material", _material);
    f("raycastTarget", _raycastTarget);
}

} // namespace engine
