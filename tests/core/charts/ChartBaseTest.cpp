/*
 * Tests how a chart turns series of values into point objects and the line segments between them.
 * The fixture writes the point template to a temporary asset folder and builds a camera and a
 * chart with two styles. A test then sets data, calls Apply, lets some time pass and inspects the
 * chart's children by name prefix. That wait is needed, because the drawing appears a moment after
 * Apply.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/core/ComponentTestWorld.h"
#include "core/charts/ChartBase.h"
#include "core/charts/ChartViewData.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using componenttest::ComponentTest;
using game::ChartData;

namespace {

// A 600 x 400 chart whose reference points are (-300, -200) and (300, 200), with a red and a
// blue style, seen by a main camera at 100 pixels a unit.
class Chart : public ComponentTest {
protected:
    // world belongs to the base class, so it already exists when root takes its folder.
    Chart() : root(world.TempDir()) {
        std::filesystem::create_directories(std::filesystem::path(world.TempDir()) / "resources/UI");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the chart loads it. The point is inactive in the template, so the chart
        // has to switch its copies on.
        std::ofstream(std::filesystem::path(world.TempDir()) / "resources/UI/ChartPoint.json")
            << R"({"name": "ChartPoint", "active": false, "rect": {"sizeDelta": [12, 12]},
                   "children": [{"name": "colored_around", "rect": {}, "components": {"Image": {}}}]})";
        engine::Screen::SetSize(1280, 720);
        // An orthographic size is half the view's height: 2 * 3.6 = 7.2 units over 720 pixels
        // makes 100 pixels a unit.
        Make(R"({"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                 "components": {"Camera": {"orthographic": true, "orthographicSize": 3.6}}})");
        chart = &Make<game::ChartBase>(R"({"name": "Chart", "rect": {"sizeDelta": [600, 400]},
            "components": {"ChartBase": {"chartsViewData": ["#red", "#blue"], "chartRangePoints": ["#p0", "#p1"]}},
            "children": [
                {"name": "P0", "id": "p0", "rect": {"anchoredPosition": [-300, -200]}},
                {"name": "P1", "id": "p1", "rect": {"anchoredPosition": [300, 200]}},
                {"name": "Red", "id": "red", "components": {"ChartViewData": {"linePointTemplate": "UI/ChartPoint",
                    "lineThickness": 6, "lineColor": "#FF0000FF"}}},
                {"name": "Blue", "id": "blue", "components": {"ChartViewData": {"linePointTemplate": "UI/ChartPoint",
                    "lineColor": "#0000FFFF"}}}]})");
    }
    // Emptied so that a template loaded from this test's folder is not handed to the next test.
    ~Chart() override { engine::Assets::ClearCache(); }

    // The first field is 0 in each entry, so the points' x positions have to come from their order
    // in the list.
    static std::vector<ChartData> Values(std::initializer_list<float> values) {
        std::vector<ChartData> data;
        for (float v : values) data.push_back({0.f, v});
        return data;
    }
    // Keeps the order of the hierarchy. Objects already destroyed are left out, so a count after a
    // redraw covers the new drawing alone.
    std::vector<engine::GameObject*> Children(std::string_view prefix) const {
        std::vector<engine::GameObject*> found;
        for (size_t i = 0; i < chart->transform().childCount(); ++i) {
            engine::GameObject& c = chart->transform().GetChild(i)->gameObject();
            if (c.IsAlive() && c.GetName().starts_with(prefix)) found.push_back(&c);
        }
        return found;
    }
    // The cast is unchecked: pass only objects that have a rect, such as segments. The style
    // objects Red and Blue are declared without one.
    static engine::RectTransform& Rect(engine::GameObject* o) { return static_cast<engine::RectTransform&>(o->transform()); }
    void Draw() {
        chart->Apply();
        world.StepSeconds(0.15);
    }

    engine::ScopedAssetRoot root;
    game::ChartBase* chart = nullptr;
};

} // namespace

TEST_F(Chart, PointsSpreadAcrossAndValuesFillTheLowerHalf) {
    chart->SetData(Values({1, 3, 2, 5}));
    chart->Apply();
    world.StepSeconds(0.05);
    EXPECT_TRUE(Children("Segment").empty()) << "drawn a moment after Apply";
    world.StepSeconds(0.1);

    const auto segments = Children("Segment");
    const auto points = Children("ChartPoint");
    ASSERT_EQ(segments.size(), 4u);
    ASSERT_EQ(points.size(), 4u);
    // Each of the four points gets 600 / 4 = 150 units of width, and the first stands 20 in from
    // the left edge at -300. Heights spread the values from min 1 to max 5 over 200 units: 3 gives
    // -200 + (3 - 1) / 4 * 200 = -100, and 5 gives 0.
    const engine::Vector2 expected[] = {{-280, -200}, {-130, -100}, {20, -150}, {170, 0}};
    const char* names[] = {"Segment01", "Segment02", "Segment03", "Segment04"};
    for (size_t i = 0; i < 4; ++i) {
        const engine::Vector3 s = segments[i]->transform().localPosition();
        EXPECT_EQ(segments[i]->GetName(), names[i]);
        EXPECT_NEAR(s.x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(s.y, expected[i].y, 1e-3f) << i;
        EXPECT_NEAR(points[i]->transform().localPosition().x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(points[i]->transform().localPosition().y, expected[i].y, 1e-3f) << i;
        EXPECT_TRUE(points[i]->activeSelf());
        EXPECT_EQ(points[i]->Find("colored_around")->GetComponent<engine::Image>()->color(), (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(segments[i]->GetComponent<engine::Image>()->color(), (engine::Color{1, 0, 0, 1}));
        // With the pivot in the middle of its left edge, a segment starts at its point and turns
        // about it.
        EXPECT_EQ(Rect(segments[i]).pivot(), (engine::Vector2{0.f, 0.5f}));
        EXPECT_EQ(Rect(segments[i]).sizeDelta().y, 6.f);
    }
    // Each segment reaches toward the next one; the last has no width.
    const float d01 = std::hypot(150.f, 100.f);
    // The distance is about 180.28, and the segment is 8 percent longer, about 194.7. Its angle is
    // about 33.7 degrees.
    EXPECT_NEAR(Rect(segments[0]).sizeDelta().x, 1.08f * d01, 0.01f);
    EXPECT_NEAR(segments[0]->transform().localEulerAngles().z, std::atan2(100.f, 150.f) * 57.29578f, 0.01f);
    EXPECT_EQ(Rect(segments[3]).sizeDelta().x, 0.f);
}

TEST_F(Chart, DrawingAgainReplacesTheLastDrawing) {
    chart->SetData(Values({1, 3, 2, 5}));
    Draw();
    chart->SetData(Values({4, 1}));
    Draw();
    EXPECT_EQ(Children("Segment").size(), 2u);
    EXPECT_EQ(Children("ChartPoint").size(), 2u);

    // Empty data still has to clear the two points drawn before.
    chart->SetData(Values({}));
    Draw();
    EXPECT_TRUE(Children("Segment").empty());
    EXPECT_TRUE(Children("ChartPoint").empty());
}

TEST_F(Chart, OnePointOrAFlatSeriesLiesAlongTheBottom) {
    struct Case {
        std::vector<ChartData> data;
        size_t points;
    };
    // Min equals max in both cases, so plain scaling would divide 0 by 0. The points have to lie
    // at -200 and the widths have to be real numbers.
    const Case cases[] = {{Values({7}), 1}, {Values({2, 2, 2}), 3}};
    for (const Case& c : cases) {
        chart->SetData(c.data);
        Draw();
        const auto segments = Children("Segment");
        ASSERT_EQ(segments.size(), c.points);
        for (engine::GameObject* s : segments) {
            EXPECT_EQ(s->transform().localPosition().y, -200.f);
            EXPECT_FALSE(std::isnan(Rect(s).sizeDelta().x));
        }
        EXPECT_EQ(Rect(segments.back()).sizeDelta().x, 0.f);
        EXPECT_EQ(Children("ChartPoint").size(), c.points);
    }
}

TEST_F(Chart, ASeriesWithoutAStyleOfItsOwnUsesTheFirst) {
    EXPECT_EQ(chart->GetChartViewData(1)->gameObject().GetName(), "Blue");
    EXPECT_EQ(chart->GetChartViewData(5)->gameObject().GetName(), "Red");

    // Only series 0 and 1 have a style of their own, so series 5 is drawn in red. Red's two
    // segments come first, which makes index 2 the first blue one.
    chart->SetData(5, Values({1, 2}));
    chart->SetData(1, Values({3, 1, 2}));
    Draw();
    const auto segments = Children("Segment");
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[0]->GetComponent<engine::Image>()->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(segments[2]->GetComponent<engine::Image>()->color(), (engine::Color{0, 0, 1, 1}));

    // Two series that fall back to one style share it: the later data wins.
    chart->SetData(7, Values({1, 2, 3, 4}));
    Draw();
    // Series 7 also falls back to style 0 and replaces the two values of series 5 there. Blue was
    // not set again and still draws its 3.
    EXPECT_EQ(chart->GetChartViewData(0)->data.size(), 4u);
    EXPECT_EQ(Children("Segment").size(), 4u + 3u);
}
