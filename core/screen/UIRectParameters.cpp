/*
 * Copies a RectTransform's layout into plain values that can be written back later.
 */
#include "core/screen/UIRectParameters.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIRectParameters::Remember(const engine::RectTransform& rect) {
    anchorMin = rect.anchorMin();
    anchorMax = rect.anchorMax();
    // Only x and y are kept; the z scale is not remembered.
    const engine::Vector3 scale = rect.localScale();
    localScale = {scale.x, scale.y};
    sizeDelta = rect.sizeDelta();
    pivot = rect.pivot();
    anchorPos = rect.anchoredPosition();
    showObject = rect.gameObject().activeSelf();
    Remembered = true;
}

} // namespace game
