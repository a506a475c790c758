/*
 * Draws many random points from each kind of spawn zone and checks where they fall. Box and sphere
 * zones take their place, turn and size from their transform, so the tests set that first and then
 * compare the points with bounds worked out from it. The composite zone hands each draw to one of
 * its listed zones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/scene/Scene.h"
#include "location/SpawnZone.h"

using game::CompositeSpawnZone;
using game::CubeSpawnZone;
using game::SphereSpawnZone;
using engine::Vector3;

namespace {
constexpr int kDraws = 2000;
}

TEST(SpawnZone, CubePointsLieInTheZonesScaledBox) {
    testsupport::TestWorld world;
    auto& zone = world.CreateWith<CubeSpawnZone>("Zone");
    zone.transform().SetPosition({10.f, 0.f, -5.f});
    zone.transform().SetLocalScale({4.f, 1.f, 2.f});
    // The extremes start inside out, so the first draw replaces both and each later one can only
    // widen the range.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 d = zone.SpawnPoint() - Vector3{10.f, 0.f, -5.f};
        lo = {std::min(lo.x, d.x), std::min(lo.y, d.y), std::min(lo.z, d.z)};
        hi = {std::max(hi.x, d.x), std::max(hi.y, d.y), std::max(hi.z, d.z)};
    }
    // The scale is the full edge length, so each bound is half of it: 4 gives 2 on x, 1 gives 0.5
    // on y.
    EXPECT_GE(lo.x, -2.f); EXPECT_LE(hi.x, 2.f);
    EXPECT_GE(lo.y, -0.5f); EXPECT_LE(hi.y, 0.5f);
    EXPECT_GE(lo.z, -1.f); EXPECT_LE(hi.z, 1.f);
    // ... and fill it, not some slice of it.
    EXPECT_LT(lo.x, -1.8f); EXPECT_GT(hi.x, 1.8f);
    EXPECT_LT(lo.z, -0.9f); EXPECT_GT(hi.z, 0.9f);
}

TEST(SpawnZone, SurfaceOnlyPointsLieOnTheShapesBoundary) {
    testsupport::TestWorld world;
    auto& cube = world.CreateWith<CubeSpawnZone>("Cube");
    cube.SetSurfaceOnly(true);
    cube.transform().SetEulerAngles({0.f, 30.f, 0.f});
    cube.transform().SetLocalScale({2.f, 2.f, 2.f});
    auto& sphere = world.CreateWith<SphereSpawnZone>("Sphere");
    sphere.transform().SetPosition({0.f, 5.f, 0.f});
    sphere.transform().SetLocalScale({3.f, 3.f, 3.f});
    auto& ball = world.CreateWith<SphereSpawnZone>("Ball");
    ball.transform().SetLocalScale({3.f, 3.f, 3.f});
    for (int i = 0; i < 500; ++i) {
        // Back in local space the turn and the scale are undone, so a face lies at 0.5 whatever
        // the cube's size.
        const Vector3 local = cube.transform().InverseTransformPoint(cube.SpawnPoint());
        const float face = std::max({std::fabs(local.x), std::fabs(local.y), std::fabs(local.z)});
        EXPECT_NEAR(face, 0.5f, 1e-5f) << "one local coordinate is on a face";
        sphere.SetSurfaceOnly(true);
        // For a sphere the scale is the radius, not the diameter: scale 3 puts the surface 3 from
        // the centre.
        EXPECT_NEAR((sphere.SpawnPoint() - Vector3{0.f, 5.f, 0.f}).magnitude(), 3.f, 1e-4f);
        EXPECT_LE(ball.SpawnPoint().magnitude(), 3.f + 1e-4f);
    }
}

TEST(SpawnZone, CompositePicksEachOfItsZonesAboutEquallyAndSurvivesAnEmptyList) {
    testsupport::TestWorld world;
    auto& left = world.CreateWith<CubeSpawnZone>("Left");
    left.transform().SetPosition({-100.f, 0.f, 0.f});
    auto& right = world.CreateWith<SphereSpawnZone>("Right");
    right.transform().SetPosition({100.f, 0.f, 0.f});
    auto& both = world.CreateWith<CompositeSpawnZone>("Both");
    both.SetSpawnZones({engine::Ref<game::SpawnZone>(&left), engine::Ref<game::SpawnZone>(&right)});
    int onLeft = 0;
    for (int i = 0; i < kDraws; ++i) onLeft += both.SpawnPoint().x < 0.f ? 1 : 0;
    // The zones stand 200 apart, so the sign of x tells which was picked. Between 800 and 1200 of
    // the 2000 draws pass.
    EXPECT_NEAR(onLeft, kDraws / 2, kDraws / 10);

    // A zone whose children are gone answers its own place, with an error, instead of crashing.
    world.scene().Destroy(left.gameObject());
    world.scene().Destroy(right.gameObject());
    // The references read empty once this step has carried out the destruction.
    world.Step();
    both.transform().SetPosition({1.f, 2.f, 3.f});
    testsupport::LogCapture::ExpectError("has no zones");
    EXPECT_EQ(both.SpawnPoint(), (Vector3{1.f, 2.f, 3.f}));
}
