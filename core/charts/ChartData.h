#pragma once
#include "engine/reflect/Fields.h"

namespace game {

// One point of a chart series. The points are spread evenly across the chart in order, so
// only the vertical value is drawn.
struct ChartData {
    float HorizValue = 0.f;
    float VertValue = 0.f;

    void Reflect(engine::Fields& f) {
        f("HorizValue", HorizValue);
        f("VertValue", VertValue);
    }
};

} // namespace game
