/*
 * Draws each series of a line chart as UI objects that are built afresh every time. SetData binds
 * a series index to a ChartViewData and stores the values there; Apply waits a moment and then
 * runs _Apply, which turns the two range points into local coordinates and passes them to
 * DrawSeries. For every value DrawSeries creates a segment and a marker, and aims a segment only
 * when its successor exists. The created objects are remembered in the ChartViewData, so the next
 * drawing can remove them.
 */
#include "core/charts/ChartBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/SceneObjectHelper.h"
#include "core/charts/ChartViewData.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

// Shifts every point right of the lower-left range point, in the chart's local units.
constexpr float kChartLeftMargin = 20.f;
// Width a segment has until PointSegment stretches it; it stays this wide if there is no main
// camera.
constexpr float kChartSegmentWidth = 30.f;
// Segment width per world unit between two points: a little longer than the gap, so joints close.
constexpr float kChartStretchPerUnit = 108.f;

} // namespace

// Any index outside the list, negative ones included, falls back to the first style. The result is
// null when the list is empty or the chosen reference no longer resolves, so callers must check
// it.
ChartViewData* ChartBase::GetChartViewData(int index) const {
    if (chartsViewData.empty()) return nullptr;
    if (index >= 0 && static_cast<size_t>(index) < chartsViewData.size()) return chartsViewData[static_cast<size_t>(index)].Get();
    return chartsViewData.front().Get();
}

// The style is looked up only the first time an index is seen; later calls reuse the stored
// pairing and just replace the values. Nothing is redrawn until Apply is called.
void ChartBase::SetData(int chartIndex, std::vector<ChartData> data) {
    auto it = std::find_if(chartViews.begin(), chartViews.end(), [&](const auto& e) { return e.first == chartIndex; });
    if (it == chartViews.end()) {
        ChartViewData* view = GetChartViewData(chartIndex);
        if (!view) {
            engine::Log::Error("Chart " + gameObject().GetName() + " has no style for its series");
            return;
        }
        chartViews.emplace_back(chartIndex, engine::Ref<ChartViewData>(view));
        it = std::prev(chartViews.end());
    }
    if (ChartViewData* view = it->second.Get()) view->data = std::move(data);
}

void ChartBase::Apply() {
    CallLater("_Apply", kApplyDelay, [this] { _Apply(); });
}

void ChartBase::_Apply() {
    chartRT = dynamic_cast<engine::RectTransform*>(&transform());
    if (chartRangePoints.size() < 2 || !chartRangePoints[0] || !chartRangePoints[1]) {
        engine::Log::Error("Chart " + gameObject().GetName() + " needs its two range points");
        return;
    }
    // Segments and markers are placed by local position under this chart, so the range points must
    // be in the same space, wherever they sit in the hierarchy.
    const engine::Vector3 p0 = transform().InverseTransformPoint(chartRangePoints[0]->position());
    const engine::Vector3 p1 = transform().InverseTransformPoint(chartRangePoints[1]->position());
    for (auto& [index, ref] : chartViews) {
        if (ChartViewData* view = ref.Get()) DrawSeries(*view, p0, p1);
    }
}

void ChartBase::DrawSeries(ChartViewData& view, engine::Vector3 p0, engine::Vector3 p1) {
    // Clearing comes before the empty check below, so a series whose data became empty disappears
    // from the chart.
    for (auto* list : {&view.lineObjects, &view.pointObjects}) {
        for (auto& o : *list) {
            // A reference may be empty if the object was destroyed elsewhere in the meantime.
            if (engine::GameObject* g = o.Get()) scene().DestroyNow(*g);
        }
        list->clear();
    }
    const size_t n = view.data.size();
    // minmax_element returns the end iterator for an empty range, which must not be dereferenced.
    if (n == 0) return;

    const auto [lo, hi] = std::minmax_element(view.data.begin(), view.data.end(),
                                              [](const ChartData& a, const ChartData& b) { return a.VertValue < b.VertValue; });
    // Copied as floats for the scaling below. With values 10, 20, 30 and 200 units between the
    // range points, the heights are 0, 50 and 100: the factor 2 in the divisor keeps the line in
    // the lower half.
    const float min = lo->VertValue, max = hi->VertValue;
    for (size_t i = 0; i < n; ++i) {
        // A flat series has no range to scale by: it lies along the bottom.
        const float height = max > min ? (p1.y - p0.y) * (view.data[i].VertValue - min) / (2.f * (max - min)) : 0.f;
        // Dividing by n rather than n - 1 leaves the last point one step short of the full width.
        // With 4 points over 400 units the offsets from p0.x are 20, 120, 220 and 320.
        const engine::Vector3 at{p0.x + kChartLeftMargin + static_cast<float>(i) / static_cast<float>(n) * (p1.x - p0.x),
                                 p0.y + height, 0.f};
        engine::GameObject& segment = CreateSegment(view, i, n, at);
        // Exactly one entry per point, so that lineObjects[i - 1] below is the segment of the
        // previous point.
        view.lineObjects.emplace_back(&segment);
        PlacePoint(view, at);
        if (i > 0) {
            if (engine::GameObject* previous = view.lineObjects[i - 1].Get()) PointSegment(*previous, segment, view.lineThickness);
        }
    }
}

// Builds the segment that starts at point i; its direction and final length come later from
// PointSegment. Names count from one: i = 0 gives Segment01.
engine::GameObject& ChartBase::CreateSegment(ChartViewData& view, size_t i, size_t n, engine::Vector3 at) {
    char name[24];
    std::snprintf(name, sizeof name, "Segment%02zu", i + 1);
    engine::GameObject& segment = engine::CreateUIObject(scene(), name, &gameObject());
    auto& rect = static_cast<engine::RectTransform&>(segment.transform());
    rect.SetLocalScale(engine::Vector3::one());
    auto* image = segment.AddComponent<engine::Image>();
    image->SetSprite(view.lineTexture.path);
    image->SetColor(view.lineColor);
    image->SetNativeSize();
    // With the pivot at the middle of the left edge, the segment turns and stretches around its
    // own point instead of its centre.
    rect.SetPivot({0.f, 0.5f});
    // Replaces the native size set above. The last point has no successor to reach, so its segment
    // gets zero width.
    rect.SetSizeDelta({i + 1 < n ? kChartSegmentWidth : 0.f, static_cast<float>(view.lineThickness)});
    rect.SetLocalPosition(at);
    return segment;
}

// Any marker that cannot be created is skipped while its segment stays, so pointObjects may be
// shorter than lineObjects and must not be indexed by point.
void ChartBase::PlacePoint(ChartViewData& view, engine::Vector3 at) {
    auto tpl = view.linePointTemplate.Load();
    if (!tpl) return;  // logged by the loader
    engine::GameObject* point = SceneObjectHelper::Instantiate(tpl, &transform(), true, true);
    if (!point) return;
    point->SetActive(true);
    point->transform().SetLocalPosition(at);
    if (engine::GameObject* around = point->Find("colored_around")) {
        if (auto* image = around->GetComponent<engine::Image>()) image->SetColor(view.lineColor);
    }
    view.pointObjects.emplace_back(point);
}

// Both segments must already be in position, because angle and length are measured between their
// origins. The origins are passed through the main camera as screen positions, and the length is
// the world distance times kChartStretchPerUnit: half a unit apart gives 54.
void ChartBase::PointSegment(engine::GameObject& from, const engine::GameObject& to, int thickness) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        engine::Log::Warning("Chart " + gameObject().GetName() + " has no main camera to join its points");
        return;
    }
    const engine::Vector3 a = camera->ScreenToWorldPoint(from.transform().position());
    const engine::Vector3 b = camera->ScreenToWorldPoint(to.transform().position());
    const float dx = b.x - a.x, dy = b.y - a.y;
    auto& rect = static_cast<engine::RectTransform&>(from.transform());
    // atan2 yields radians and copes with dx = 0; equal steps right and up give 45 degrees.
    rect.SetLocalEulerAngles({0.f, 0.f, std::atan2(dy, dx) * 180.f / std::numbers::pi_v<float>});
    rect.SetSizeDelta({kChartStretchPerUnit * engine::Vector3::Distance(a, b), static_cast<float>(thickness)});
}

void ChartBase::Reflect(engine::Fields& f) {
    f("chartsViewData", chartsViewData);
    f("chartRangePoints", chartRangePoints);
}

} // namespace game
