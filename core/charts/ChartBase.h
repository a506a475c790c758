#pragma once
#include <utility>
#include <vector>

#include "core/charts/ChartData.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
class Transform;
}

namespace game {

class ChartViewData;

// A line chart: each series is drawn as segments joining markers, between a lower-left and an
// upper-right reference point placed in the chart's layout. The values of a series fill the
// lower half of that height, from its lowest value to its highest.
class ChartBase : public engine::Component {
public:
    static constexpr double kApplyDelay = 0.1;

    // data
    // Series chartIndex takes this data; a series without a style of its own uses the first one.
    void SetData(int chartIndex, std::vector<ChartData> data);
    void SetData(std::vector<ChartData> data) { SetData(0, std::move(data)); }
    ChartViewData* GetChartViewData(int index) const;

    // Draws every series a moment later (when the layout has settled).
    void Apply();

    // engine
    void Reflect(engine::Fields& f) override;

private:
    void _Apply();
    void DrawSeries(ChartViewData& view, engine::Vector3 p0, engine::Vector3 p1);
    engine::GameObject& CreateSegment(ChartViewData& view, size_t i, size_t n, engine::Vector3 at);
    void PlacePoint(ChartViewData& view, engine::Vector3 at);
    // Turns `from` toward `to` and stretches it to reach it, measured in the world.
    void PointSegment(engine::GameObject& from, const engine::GameObject& to, int thickness);

    std::vector<engine::Ref<ChartViewData>> chartsViewData;
    std::vector<engine::Ref<engine::Transform>> chartRangePoints;  // 0: lower left, 1: upper right
    engine::Ref<engine::RectTransform> chartRT;
    std::vector<std::pair<int, engine::Ref<ChartViewData>>> chartViews;  // in the order the series came
};

} // namespace game
