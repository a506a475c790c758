/*
 * Places a tagged camera above and behind a tilted sign, steps the world once, and checks that the
 * sign's forward axis points at the camera with its roll removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestWorld.h"
#include "engine/camera/Camera.h"
#include "location/Billboard.h"

TEST(Billboard, FacesTheMainCameraUprightWithoutRoll) {
    testsupport::TestWorld world;
    engine::GameObject& cam = world.Create("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.transform().SetPosition({0.f, 10.f, -10.f});

    auto& sign = world.CreateWith<game::Billboard>("Sign");
    sign.transform().SetEulerAngles({0.f, 0.f, 40.f});   // knocked sideways
    world.Step();

    const engine::Vector3 toCamera = (cam.transform().position() - sign.transform().position()).normalized();
    const engine::Vector3 forward = sign.transform().forward();
    EXPECT_NEAR(forward.x, toCamera.x, 1e-4f);
    EXPECT_NEAR(forward.y, toCamera.y, 1e-4f);
    EXPECT_NEAR(forward.z, toCamera.z, 1e-4f);
    const engine::Vector3 euler = sign.transform().eulerAngles();
    // A tiny negative roll can read as nearly 360, so the distance to the nearer end is compared:
    // 359.9999 counts as 0.0001.
    EXPECT_NEAR(std::min(euler.z, 360.f - euler.z), 0.f, 1e-3f) << "no roll";
    EXPECT_GE(euler.x, 0.f);
    EXPECT_GE(euler.y, 0.f);
}
