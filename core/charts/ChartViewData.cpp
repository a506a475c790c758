/*
 * Exposes a series' values and style to reflection; the lists of drawn objects stay out, as
 * drawing rebuilds them.
 */
#include "core/charts/ChartViewData.h"

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"

namespace game {

void ChartViewData::Reflect(engine::Fields& f) {
    f("data", data);
    f("linePointTemplate", linePointTemplate);
    f("lineTexture", lineTexture);
    f("lineThickness", lineThickness);
    f("lineColor", lineColor);
}

} // namespace game
