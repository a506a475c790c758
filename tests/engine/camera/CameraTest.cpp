/*
 * Checks the camera's projections, its pixel rectangle and the lookup of cameras against values
 * worked out by hand. Each test builds a CameraWorld, which fixes the screen size, and adds
 * cameras to it through MakeCamera. Screen points hold pixels from the bottom left corner in x and
 * y, and the distance along the camera's forward axis in z. The conversions are tested in both
 * directions, then against the matrices and the rays, so that the different routes through the
 * projection cannot drift apart.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"
#include "engine/camera/Camera.h"
#include "engine/platform/Screen.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// 800 x 600 pixels, so the aspect is 4:3 and hand-computed positions stay round.
struct CameraWorld : TestWorld {
    // The TestWorld base is constructed before this body runs, so the size lands on this world's
    // own screen.
    CameraWorld() { Screen::SetSize(800, 600); }
    // The camera carries the main tag unless the caller passes another. The returned reference is
    // to a component on an object in this world, so it must not outlive that object.
    Camera& MakeCamera(Vector3 position, Vector3 euler, std::string tag = Camera::kMainCameraTag) {
        auto& o = Create("Camera");
        o.SetTag(std::move(tag));
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return *o.AddComponent<Camera>();
    }
};

struct ProjectionCase {
    const char* name;
    Vector3 world;
    Vector3 screen;
};

} // namespace

TEST(Camera, PerspectiveWorldToScreenAndBack) {
    CameraWorld world;
    // At the origin looking down +Z with a 90 degree vertical view: at distance 10 the view is
    // 20 units tall and 26.67 wide.
    Camera& cam = world.MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.SetFieldOfView(90.f);
    // Half of 90 degrees has a tangent of 1, so the half height equals the distance. At distance
    // 20 the half width is 20 * 4/3 = 26.67, and x = 13.33 is half of that: 400 + 200 = 600
    // pixels.
    const ProjectionCase cases[] = {
        {"centre", {0, 0, 10}, {400, 300, 10}},
        {"top edge", {0, 10, 10}, {400, 600, 10}},
        {"bottom left corner", {-40.f / 3.f, -10, 10}, {0, 0, 10}},
        {"halfway right, farther", {40.f / 6.f * 2.f, 0, 20}, {600, 300, 20}},
        {"behind the camera has negative depth", {0, 0, -5}, {400, 300, -5}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 1e-2f, c.name);
        // The point behind the camera is checked in one direction only; the way back is tested for
        // positive depths.
        if (c.screen.z > 0.f) ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world, 1e-3f, c.name);
    }
}

TEST(Camera, OrthographicLookingDownWorldToScreenAndBack) {
    CameraWorld world;
    Camera& cam = world.MakeCamera({2, 10, 3}, {90, 0, 0});
    // The cases below rely on a pitch of 90 degrees turning forward from +Z to straight down, so
    // the test stops here if it does not.
    ASSERT_EQ(cam.transform().forward(), Vector3::down());
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(5.f);  // 10 units tall, 13.33 wide, whatever the distance
    // 600 pixels over 10 units is 60 pixels per unit, so moving from x = 2 to 3 goes from pixel
    // 400 to 460. Depth is measured down from y = 10, which makes it 30 at y = -20.
    const ProjectionCase cases[] = {
        {"below the camera", {2, 0, 3}, {400, 300, 10}},
        {"world +x is screen right", {3, 0, 3}, {460, 300, 10}},
        {"world +z is screen up", {2, 0, 4}, {400, 360, 10}},
        {"depth does not shrink", {4, -20, 3}, {520, 300, 30}},
        {"top right corner", {2 + 20.f / 3.f, 0, 8}, {800, 600, 10}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen, 1e-2f, c.name);
        // Uses the overload taking three floats; the perspective test covers the one taking a
        // vector.
        ExpectNear(cam.ScreenToWorldPoint(c.screen.x, c.screen.y, c.screen.z), c.world, 1e-3f, c.name);
    }
}

TEST(Camera, MatricesAgreeWithThePointConversions) {
    CameraWorld world;
    for (bool ortho : {false, true}) {
        Camera& cam = world.MakeCamera({1, 5, -8}, {30, 20, 0}, "Untagged");
        cam.SetOrthographic(ortho);
        // The view matrix stands on the right because it is applied to the point first.
        const Matrix4x4 viewProj = cam.projectionMatrix() * cam.worldToCameraMatrix();
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 1, 2}, Vector3{-4, 2, 6}}) {
            Vector3 ndc = viewProj.MultiplyPoint(p);
            Vector3 viewport = cam.WorldToViewportPoint(p);
            std::string what = std::string(ortho ? "orthographic " : "perspective ") + "point";
            // Normalized coordinates run from -1 to 1 and the viewport from 0 to 1, so 0 maps to
            // 0.5. In the perspective pass this holds only if ndc has already been divided by w.
            EXPECT_NEAR(viewport.x, ndc.x * 0.5f + 0.5f, 1e-4f) << what;
            EXPECT_NEAR(viewport.y, ndc.y * 0.5f + 0.5f, 1e-4f) << what;
            ExpectNear(cam.cameraToWorldMatrix().MultiplyPoint3x4(cam.worldToCameraMatrix().MultiplyPoint3x4(p)), p,
                       1e-4f, what + " round trip");
        }
    }
}

TEST(Camera, ScreenRaysStartOnTheNearPlaneAndPassThroughTheProjectedPoint) {
    CameraWorld world;
    for (bool ortho : {false, true}) {
        Camera& cam = world.MakeCamera({0, 12, -10}, {45, 10, 0}, "Untagged");
        cam.SetOrthographic(ortho);
        const Vector3 target{3, 0, 4};
        const Vector3 screen = cam.WorldToScreenPoint(target);
        const Ray ray = cam.ScreenPointToRay({screen.x, screen.y, 0});
        // Distance from the target to the ray's line.
        const Vector3 toTarget = target - ray.origin;
        // The dot product is the distance along the ray only while the direction has unit length.
        // Taking that part away from toTarget leaves the perpendicular offset, which must vanish.
        const float along = Vector3::Dot(toTarget, ray.direction);
        EXPECT_GT(along, 0.f);
        EXPECT_NEAR((toTarget - ray.direction * along).magnitude(), 0.f, 1e-3f) << (ortho ? "ortho" : "persp");
        // The origin lies at the near plane's distance along the forward axis.
        EXPECT_NEAR(Vector3::Dot(ray.origin - cam.transform().position(), cam.transform().forward()),
                    cam.nearClipPlane(), 1e-4f);
        // Orthographic rays are parallel, so even this off-centre pixel must give the forward axis
        // itself.
        if (ortho) {
            EXPECT_EQ(ray.direction, cam.transform().forward());
        }
    }
    Camera& centre = world.MakeCamera({0, 0, 0}, {0, 90, 0}, "Untagged");
    EXPECT_EQ(centre.ViewportPointToRay({0.5f, 0.5f, 0}).direction, Vector3::right());
}

TEST(Camera, PixelRectSetsTheAspectAndOffsetsScreenPoints) {
    CameraWorld world;
    Camera& cam = world.MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.SetRect({0.5f, 0.f, 0.5f, 1.f});  // the right half of the screen
    EXPECT_EQ(cam.pixelRect(), (Rect{400, 0, 400, 600}));
    EXPECT_FLOAT_EQ(cam.aspect(), 400.f / 600.f);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 5}), {600, 300, 5}, 1e-3f, "centre of the right half");
    // The rectangle is kept as fractions of the screen, so a resize must show at once: 0.5 * 1000
    // = 500 pixels.
    Screen::SetSize(1000, 600);
    EXPECT_EQ(cam.pixelWidth(), 500);
    // An explicit aspect replaces the one derived from the pixel rectangle until ResetAspect is
    // called.
    cam.SetAspect(2.f);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.f);
    cam.ResetAspect();
    EXPECT_FLOAT_EQ(cam.aspect(), 500.f / 600.f);
}

TEST(Camera, MainIsTheEarliestEnabledCameraTaggedMain) {
    CameraWorld world;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& other = world.MakeCamera({}, {}, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = world.MakeCamera({}, {});
    Camera& second = world.MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    // Enabling the camera again gives it back its old place, so the order must not depend on when
    // a camera was last enabled.
    first.SetEnabled(true);
    EXPECT_EQ(Camera::main(), &first);
    // An inactive object takes its camera out of the search although the component itself is still
    // enabled.
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    world.scene().DestroyNow(second.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // A tag changed after creation counts too, so the lookup cannot rely on the tag a camera
    // started with.
    other.gameObject().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), &other);
}

TEST(Camera, AllCamerasAreInDepthOrderThenCreationOrder) {
    CameraWorld world;
    Camera& ui = world.MakeCamera({}, {}, "Untagged");
    ui.SetDepth(10);
    Camera& a = world.MakeCamera({}, {});
    Camera& b = world.MakeCamera({}, {}, "Untagged");
    Camera& back = world.MakeCamera({}, {}, "Untagged");
    back.SetDepth(-1);
    // The ui camera was created first but has depth 10, so it comes last. a and b share the
    // default depth and keep their creation order.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&back, &a, &b, &ui}));
}

TEST(Camera, EachEngineHasItsOwnCamerasAndScreen) {
    {
        CameraWorld world;
        world.MakeCamera({}, {});
        Screen::SetSize(10, 10);
        EXPECT_NE(Camera::main(), nullptr);
    }
    // A plain TestWorld, because CameraWorld would set the screen size and hide a value left over
    // from the world above.
    TestWorld fresh;
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
}
