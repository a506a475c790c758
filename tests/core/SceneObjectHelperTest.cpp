/*
 * Exercises SceneObjectHelper in four areas: grid keys and scene paths, copying templates and live
 * objects, scattering points over a rectangle, and measuring UI rectangles. The scattering tests
 * lay a Rect flat on the ground, so its y and height run along world z and results have y = 0.
 * They check geometric limits instead of fixed coordinates, so a change in how random numbers are
 * consumed need not break them. The limits follow from the radius r: independent points lie at
 * least 2r apart and r/2 inside each edge. The anonymous-namespace helpers measure those limits
 * with a small float tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/SceneObjectHelper.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/camera/Camera.h"
#include "engine/core/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"

using engine::Rect;
using engine::Vector3;
using game::SceneObjectHelper;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// Rect.y is compared with p.z because the rectangle lies on the ground plane. The 1e-4 slack
// accepts points that rounding puts just past the margin.
bool InsideWithMargin(Vector3 p, Rect r, float margin) {
    return p.x >= r.x + margin - 1e-4f && p.x <= r.x + r.width - margin + 1e-4f && p.z >= r.y + margin - 1e-4f &&
           p.z <= r.y + r.height - margin + 1e-4f;
}

// Returns infinity for fewer than two points, so a minimum-spacing check then passes; assert the
// point count first.
float MinPairDistance(const std::vector<Vector3>& points) {
    float best = INFINITY;
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) best = std::min(best, Vector3::Distance(points[i], points[j]));
    }
    return best;
}

// Unsigned angle at `from`, between 0 and 180 degrees. The dot product uses only x and z while the
// magnitudes are those of the whole vectors, so all three points must share one y, and neither a
// nor b may equal `from`.
float AngleDegrees(Vector3 from, Vector3 a, Vector3 b) {
    Vector3 u = a - from, v = b - from;
    float cosine = (u.x * v.x + u.z * v.z) / (u.magnitude() * v.magnitude());
    // Rounding can push the cosine slightly past 1 for nearly parallel vectors, and acos would
    // then return NaN.
    return std::acos(std::clamp(cosine, -1.f, 1.f)) * engine::Mathf::Rad2Deg;
}

TEST(SceneObjectHelper, ToIntPosKeepsTenthsTruncatedTowardZero) {
    struct Case {
        Vector3 pos;
        engine::Vector2Int key;
    } cases[] = {
        {{1.27f, 5.f, -0.35f}, {12, -3}},
        {{0.f, 0.f, 0.f}, {0, 0}},
        {{-1.99f, -7.f, 2.f}, {-19, 20}},
        {{0.05f, 0.f, -0.09f}, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneObjectHelper::ToIntPos(c.pos), c.key) << c.pos.x << "," << c.pos.z;
}

TEST(SceneObjectHelper, PathRunsFromTheRootDown) {
    TestWorld world;
    auto& camp = world.Create("Camp");
    auto& trees = world.Create("Trees", &camp);
    auto& tree = world.Create("Tree", &trees);
    EXPECT_EQ(SceneObjectHelper::GetSceneObjectPath(tree.transform()), "Camp/Trees/Tree");
    EXPECT_EQ(SceneObjectHelper::GetSceneObjectPath(camp.transform()), "Camp");
}

TEST(SceneObjectHelper, InstantiateKeepsTheTemplatePoseInTheWorld) {
    TestWorld world;
    auto tpl = engine::TemplateAsset::Parse(
        R"({"name": "Icon", "transform": {"position": [1, 2, 3], "scale": 2}, "children": [{"name": "Label"}]})",
        "UI/Icon", "test");
    ASSERT_TRUE(tpl);
    // The parent is moved and scaled so that a world pose and a local pose give different numbers.
    // To stay at (1, 2, 3) with scale 2, the copy needs local position (-2.25, 0.5, 0.75) and
    // local scale 0.5.
    auto& parent = world.Create("Parent");
    parent.transform().SetPosition({10.f, 0.f, 0.f});
    parent.transform().SetLocalScale({4.f, 4.f, 4.f});

    engine::GameObject* copy = SceneObjectHelper::Instantiate(tpl, &parent.transform());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), &parent);
    EXPECT_EQ(copy->GetName(), "Icon");
    EXPECT_EQ(copy->transform().position(), Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(copy->transform().lossyScale(), Vector3(2.f, 2.f, 2.f));
    ASSERT_TRUE(copy->Find("Label"));

    // With both flags true the template's own pose is dropped: the copy sits at the parent's
    // position with local scale one, and so takes on the parent's scale of 4.
    engine::GameObject* placed = SceneObjectHelper::Instantiate(tpl, &parent.transform(), true, true);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->transform().position(), Vector3(10.f, 0.f, 0.f));
    EXPECT_EQ(placed->transform().localScale(), Vector3::one());

    // A live object the same way.
    engine::GameObject* again = SceneObjectHelper::Instantiate(*copy, nullptr);
    // The source's local scale is 0.5 under its parent, so getting 2 without a parent shows that
    // the world pose was carried over, not the local one.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->parent(), nullptr);
    EXPECT_EQ(again->transform().position(), Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(again->transform().lossyScale(), Vector3(2.f, 2.f, 2.f));

    LogCapture::ExpectError("missing template");
    EXPECT_EQ(SceneObjectHelper::Instantiate(nullptr, &parent.transform()), nullptr);
}

TEST(SceneObjectHelper, BundleGivesItsFirstAssetAsATemplate) {
    TestWorld world;
    // Packs and reopens a bundle in memory. The order of the files matters, because the first one
    // decides what extraction returns.
    auto bundleOf = [](std::vector<engine::BundleSourceFile> files) {
        std::string error;
        auto packed = engine::PackBundle("Battle", "Battle", std::move(files), error);
        EXPECT_TRUE(packed) << error;
        auto bundle = engine::AssetBundle::FromArchive("Battle", packed->manifest, packed->archive, "test", error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    };
    auto battle = bundleOf({{"Battle.json", R"({"name": "Battle"})"}, {"walkable.grid", "0110"}});
    auto tpl = SceneObjectHelper::ExtractTemplateFromAssetBundle(battle);
    ASSERT_TRUE(tpl);
    EXPECT_EQ(tpl->nodes()[0].name, "Battle");
    // Passing something that is already a template hands back the same pointer, so callers need
    // not know which kind they hold.
    EXPECT_EQ(SceneObjectHelper::ExtractTemplateFromAssetBundle(tpl), tpl);
    EXPECT_EQ(SceneObjectHelper::ExtractTemplateFromAssetBundle(std::shared_ptr<const engine::AssetBundle>()), nullptr);

    auto dataFirst = bundleOf({{"walkable.grid", "0110"}, {"Battle.json", R"({"name": "Battle"})"}});
    LogCapture::ExpectError("is not an object template");
    EXPECT_EQ(SceneObjectHelper::ExtractTemplateFromAssetBundle(dataFirst), nullptr);
}

// --- scattering ---------------------------------------------------------------------------------

TEST(SceneObjectHelper, BigObjectsGetExactCountsFiveUnitsApartInsideTheRect) {
    TestWorld world;
    const Rect rect(-20.f, 10.f, 60.f, 40.f);
    for (int count : {0, 1, 2, 25}) {
        SCOPED_TRACE(count);
        // Reseeded for each count, so a failing count can be reproduced without running the ones
        // before it.
        engine::Random random(7);
        auto points = SceneObjectHelper::GeneratePoissonStylePositions2(rect, count, random);
        ASSERT_EQ(points.size(), static_cast<size_t>(count));
        for (const Vector3& p : points) {
            EXPECT_EQ(p.y, 0.f);
            EXPECT_TRUE(InsideWithMargin(p, rect, 1.25f)) << p.x << "," << p.z;
        }
        if (count > 1) {
            EXPECT_GE(MinPairDistance(points), 5.f - 1e-4f);
        }
    }
    // The same seed lays the camp out the same way.
    engine::Random a(99), b(99);
    auto first = SceneObjectHelper::GeneratePoissonStylePositions2(rect, 10, a);
    auto second = SceneObjectHelper::GeneratePoissonStylePositions2(rect, 10, b);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]);
}

TEST(SceneObjectHelper, BigObjectsWithNoRoomNextToOthersStillLandInTheRect) {
    TestWorld world;
    // 6 x 6 far from the origin: no point 5 units from another keeps 1.25 from every side, so
    // every growth fails and the free-point draw must take over.
    const Rect rect(100.f, 200.f, 6.f, 6.f);
    engine::Random random(3);
    auto points = SceneObjectHelper::GeneratePoissonStylePositions2(rect, 8, random);
    ASSERT_EQ(points.size(), 8u);
    for (const Vector3& p : points) {
        EXPECT_NE(p, Vector3::zero());
        EXPECT_TRUE(InsideWithMargin(p, rect, 1.25f)) << p.x << "," << p.z;
    }
}

TEST(SceneObjectHelper, GroupsAreACentreAndMembersSeventyTwoDegreesApart) {
    TestWorld world;
    const Rect rect(0.f, 0.f, 100.f, 100.f);
    engine::Random random(11);

    auto single = SceneObjectHelper::GeneratePoissonStylePositions(rect, 1, 4.f, 1.5f, 5, 5, random);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(InsideWithMargin(single[0], rect, 2.f));

    // A count of 4 yields the centre at index 0 and three members, cutting the five-member group
    // short. Members sit 1.5 from the centre, and consecutive ones are compared for the angle.
    auto group = SceneObjectHelper::GeneratePoissonStylePositions(rect, 4, 4.f, 1.5f, 5, 5, random);
    ASSERT_EQ(group.size(), 4u);
    const Vector3 centre = group[0];
    for (size_t i = 1; i < group.size(); ++i) {
        EXPECT_NEAR(Vector3::Distance(centre, group[i]), 1.5f, 1e-4f);
        EXPECT_EQ(group[i].y, 0.f);
    }
    EXPECT_NEAR(AngleDegrees(centre, group[1], group[2]), 72.f, 0.01f);
    EXPECT_NEAR(AngleDegrees(centre, group[2], group[3]), 72.f, 0.01f);

    // Groups of exactly three members: centre, three members, centre, ... cut at the count.
    auto many = SceneObjectHelper::GeneratePoissonStylePositions(rect, 10, 4.f, 1.5f, 3, 3, random);
    ASSERT_EQ(many.size(), 10u);
    // Each full group takes four slots, so centres fall at 0, 4 and 8, and index 9 is the only
    // member left of the third group. Just the centres must keep 8 units (twice the radius of 4);
    // members are far closer to their own centre.
    std::vector<Vector3> centres{many[0], many[4], many[8]};
    EXPECT_NEAR(Vector3::Distance(many[0], many[3]), 1.5f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(many[8], many[9]), 1.5f, 1e-4f);
    EXPECT_GE(MinPairDistance(centres), 8.f - 1e-4f);
}

TEST(SceneObjectHelper, FreePointIsReturnedEvenWhenTheRectIsFull) {
    TestWorld world;
    // Margin 1 leaves x and z between 1 and 2, at most about 0.71 from the crowd point in the
    // middle, so no try can reach the 4 units wanted.
    const Rect rect(0.f, 0.f, 3.f, 3.f);
    std::vector<Vector3> crowd{{1.5f, 0.f, 1.5f}};
    engine::Random random(5);
    Vector3 p = SceneObjectHelper::GenerateNewFreePoint(rect, 2.f, crowd, 10, random);
    EXPECT_TRUE(InsideWithMargin(p, rect, 1.f));
    EXPECT_LT(Vector3::Distance(p, crowd[0]), 4.f);  // too close, but a point all the same
}

TEST(SceneObjectHelper, PointNextToASourceIsTwoRadiiAwayOrNone) {
    TestWorld world;
    engine::Random random(1);
    Vector3 ret{9.f, 9.f, 9.f};
    const Vector3 source{10.f, 0.f, 10.f};
    // A ring of radius 4 around (10, 10) spans 6 to 14 and fits the rectangle whichever direction
    // is drawn. The source is also listed as an occupied point, so a candidate exactly two radii
    // away has to be accepted.
    ASSERT_TRUE(SceneObjectHelper::GenerateNewPointFromSourcePoint(source, ret, Rect(0.f, 0.f, 20.f, 20.f), 2.f,
                                                                   {source}, 50, random));
    EXPECT_NEAR(Vector3::Distance(ret, source), 4.f, 1e-4f);
    EXPECT_EQ(ret.y, 0.f);

    ret = {9.f, 9.f, 9.f};
    // Here even the corners are only about 2.83 from the source, so all 50 tries fail. The output
    // is preset to nines to show that failure overwrites it with zero.
    EXPECT_FALSE(SceneObjectHelper::GenerateNewPointFromSourcePoint(source, ret, Rect(8.f, 8.f, 4.f, 4.f), 2.f,
                                                                    {source}, 50, random));
    EXPECT_EQ(ret, Vector3::zero());
}

// --- screen rectangles ---------------------------------------------------------------------------

TEST(SceneObjectHelper, UiRectanglesInTheWorldAndOnTheScreen) {
    TestWorld world;
    engine::Screen::SetSize(200, 100);
    auto& cam = world.Create("Main Camera");
    cam.SetTag(engine::Camera::kMainCameraTag);
    cam.transform().SetPosition({0.f, 0.f, -10.f});
    auto* camera = cam.AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    // Orthographic size is half the view height, so one unit equals one pixel and the world origin
    // lands on pixel (100, 50).
    camera->SetOrthographicSize(50.f);  // 200 x 100 units on 200 x 100 pixels

    auto& ui = world.scene().CreateGameObject("Panel", nullptr, std::make_unique<engine::RectTransform>());
    // The cast is valid only because the object was created with a RectTransform as its transform.
    auto* rect = static_cast<engine::RectTransform*>(&ui.transform());
    rect->SetSizeDelta({40.f, 20.f});
    rect->SetPosition({10.f, 5.f, 0.f});

    // The position is the panel's centre: 10 - 20 = -10 and 5 - 10 = -5. Adding the (100, 50)
    // offset gives pixel (90, 45), with screen y counted upward from the bottom.
    EXPECT_EQ(SceneObjectHelper::GetWorldScreenCoordinates(*rect), Rect(-10.f, -5.f, 40.f, 20.f));
    EXPECT_EQ(SceneObjectHelper::GetScreenCoordinates(*rect), (engine::RectInt{90, 45, 40, 20}));
    EXPECT_TRUE(SceneObjectHelper::PointInScreenView(*rect));
    rect->SetPosition({500.f, 0.f, 0.f});
    EXPECT_FALSE(SceneObjectHelper::PointInScreenView(*rect));

    // The 40 x 20 panel needs a factor of 0.5 to fit its width and 1 for its height; the smaller
    // one is applied to both axes to keep the proportions, and z stays 1.
    SceneObjectHelper::SetScaleForMaxWH(*rect, 20.f, 20.f);
    EXPECT_EQ(rect->localScale(), Vector3(0.5f, 0.5f, 1.f));
    SceneObjectHelper::SetXForTransform(*rect, -3.f);
    EXPECT_EQ(rect->position(), Vector3(-3.f, 0.f, 0.f));
}

} // namespace
