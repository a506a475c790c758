/*
 * Checks ray, sweep, overlap and closest-point queries, and the layer names and masks that filter
 * them, against results worked out by hand from simple shapes. Most query tests build a scene
 * through the fixture, run a table of cases through the static Physics calls and compare names,
 * distances, points and normals. Those static calls take no world argument, so the fixture must be
 * alive while they run. Layer names belong to an engine and start afresh with each fixture, apart
 * from project layers, which are set before the engine and carry over until cleared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "LogCapture.h"
#include "PhysicsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"

using namespace engine;
using physicstest::NameOf;
using physicstest::PhysicsWorldFixture;
using testsupport::LogCapture;

namespace {

// The checks are non-fatal, so one failure still reports the other axes. The text in what
// identifies the table case, since the reported location is inside this helper.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A ground slab, a wall box, a trigger in front of it, a sphere and a capsule on "Character", and
// a box on "Ignore Raycast".
struct QueryScene : PhysicsWorldFixture {
    // Base classes are built before members, so the fixture's engine already exists when these
    // layers are added. The constructor body then uses both numbers.
    int ground = LayerMask::AddLayer("Ground");
    int character = LayerMask::AddLayer("Character");
    CapsuleCollider* pawn = nullptr;
    QueryScene() {
        // The slab is 1 thick and centred at y -0.5, which puts its top at y 0. The boxes and the
        // ball rest at that height.
        Box("Ground", {0, -0.5f, 0}, {100, 1, 100}, ground);
        // Along +Z from the origin the near faces come at z 2.5 for the trigger, 4.5 for the wall
        // and 9.5 for the ball. The expected distances in the ray table follow from these.
        Box("Wall", {0, 0.5f, 5}, {1, 1, 1});
        Box("Trigger", {0, 0.5f, 3}, {1, 1, 1}, LayerMask::kDefault, true);
        Sphere("Ball", {0, 0.5f, 10}, 0.5f, character);
        // Upright and 2 high, it fills x 2.5 to 3.5 and y 0 to 2.
        pawn = &Capsule("Pawn", {3, 1, 0}, 0.5f, 2.f, 1, character);
        Box("Hidden", {-3, 0.5f, 0}, {1, 1, 1}, LayerMask::kIgnoreRaycast);
    }
};

} // namespace

TEST(PhysicsQuery, RaycastTable) {
    QueryScene s;
    const int characters = LayerMask::GetMask({"Character"});
    const int grounds = LayerMask::GetMask({"Ground"});
    using Q = QueryTriggerInteraction;
    // Each row is one ray and its expected first hit. Straight down from y 5 at z 5, the default
    // layers stop at the wall's top, y 1, after 4, while the ground mask passes through the wall
    // to y 0 after 5. The rows starting exactly on a surface fix the boundary rule: heading inward
    // hits at distance 0, heading outward misses.
    const struct {
        const char* name;
        Vector3 origin, direction;
        float maxDistance;
        int mask;
        Q triggers;
        // A null name means the ray must miss, and the distance and normal of that row are then
        // not read.
        const char* expected;
        float distance;
        Vector3 normal;
    } cases[] = {
        {"the nearest is the trigger", {0, 0.5f, 0}, {0, 0, 1}, Physics::Infinity, Physics::DefaultRaycastLayers,
         Q::UseGlobal, "Trigger", 2.5f, {0, 0, -1}},
        {"triggers ignored", {0, 0.5f, 0}, {0, 0, 1}, Physics::Infinity, Physics::DefaultRaycastLayers, Q::Ignore,
         "Wall", 4.5f, {0, 0, -1}},
        {"too short", {0, 0.5f, 0}, {0, 0, 1}, 4.f, Physics::DefaultRaycastLayers, Q::Ignore, nullptr, 0, {}},
        {"a mask skips the nearer wall", {0, 0.5f, 0}, {0, 0, 1}, 1000.f, characters, Q::UseGlobal, "Ball", 9.5f,
         {0, 0, -1}},
        {"ground only, straight down", {0, 5, 5}, {0, -1, 0}, 100.f, grounds, Q::UseGlobal, "Ground", 5.f, {0, 1, 0}},
        {"down onto the wall's top", {0, 5, 5}, {0, -1, 0}, 100.f, Physics::DefaultRaycastLayers, Q::UseGlobal, "Wall",
         4.f, {0, 1, 0}},
        {"capsule side", {0, 1, 0}, {1, 0, 0}, 100.f, Physics::DefaultRaycastLayers, Q::UseGlobal, "Pawn", 2.5f,
         {-1, 0, 0}},
        {"beside the capsule, heading away", {4, 1, 0}, {1, 0, 0}, 100.f, characters, Q::UseGlobal, nullptr, 0, {}},
        {"capsule cap", {3, 5, 0}, {0, -1, 0}, 100.f, characters, Q::UseGlobal, "Pawn", 3.f, {0, 1, 0}},
        {"miss", {0, 0.5f, 0}, {0, 0, -1}, 100.f, Physics::DefaultRaycastLayers, Q::UseGlobal, nullptr, 0, {}},
        {"a ray from inside a collider does not see it", {0, 0.5f, 5}, {0, 0, 1}, 100.f, 1 << LayerMask::kDefault,
         Q::Ignore, nullptr, 0, {}},
        {"Ignore Raycast is off the default layers", {0, 0.5f, 0}, {-1, 0, 0}, 100.f, Physics::DefaultRaycastLayers,
         Q::UseGlobal, nullptr, 0, {}},
        {"unless asked for", {0, 0.5f, 0}, {-1, 0, 0}, 100.f, Physics::AllLayers, Q::UseGlobal, "Hidden", 2.5f,
         {1, 0, 0}},
        {"from a foot on the ground, down", {0, 0, 1}, {0, -1, 0}, 2.f, grounds, Q::UseGlobal, "Ground", 0.f,
         {0, 1, 0}},
        {"from a foot on the ground, up", {0, 0, 1}, {0, 1, 0}, 2.f, grounds, Q::UseGlobal, nullptr, 0, {}},
        {"from the ball's surface, inward", {0, 0.5f, 9.5f}, {0, 0, 1}, 2.f, characters, Q::UseGlobal, "Ball", 0.f,
         {0, 0, -1}},
        {"from the ball's surface, outward", {0, 0.5f, 9.5f}, {0, 0, -1}, 2.f, characters, Q::UseGlobal, nullptr, 0, {}},
        {"a zero direction hits nothing", {0, 5, 5}, {0, 0, 0}, 100.f, Physics::AllLayers, Q::UseGlobal, nullptr, 0, {}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // A wrong hit or miss ends the test here, because the checks below need a filled hit.
        ASSERT_EQ(found, c.expected != nullptr) << c.name << " hit " << NameOf(hit);
        if (!found) continue;
        EXPECT_EQ(NameOf(hit), c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        ExpectNear(hit.normal, c.normal, 1e-4f, c.name);
        // Distance is measured along the unit direction. The zero-direction row is a miss and
        // never gets this far.
        ExpectNear(hit.point, c.origin + c.direction.normalized() * c.distance, 1e-4f, c.name);
        EXPECT_EQ(hit.transform.Get(), &hit.collider->transform()) << c.name;
    }
    // The same rays against the capsule alone, without the bounds test that screens queries.
    RaycastHit hit;
    // The capsule's side is at x 3.5, so this ray starts 0.5 outside it and the line crosses the
    // capsule only behind the origin. Such a crossing must not count as a hit.
    EXPECT_FALSE(s.pawn->Raycast(Ray({4, 1, 0}, {1, 0, 0}), hit, 100.f));
    // The same check for the round cap: the top is at y 2 and the ray leaves upward from 2.5.
    EXPECT_FALSE(s.pawn->Raycast(Ray({3, 2.5f, 0}, {0, 1, 0}), hit, 100.f));
    // Turned around, the first ray meets the side after 4 - 3.5 = 0.5, which shows that the misses
    // came from direction and not position.
    ASSERT_TRUE(s.pawn->Raycast(Ray({4, 1, 0}, {-1, 0, 0}), hit, 100.f));
    EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);

    // The switch comes last because the table's UseGlobal rows expect triggers to be hit. With it
    // off, the ray passes the trigger at 2.5 and reaches the wall.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(NameOf(hit), "Wall");
}

TEST(PhysicsQuery, SphereCastHitsWhatAThinRayMisses) {
    PhysicsWorldFixture w;
    // Each shape sits just beside the path of a ray along +Z at x = 0.
    w.Sphere("Sphere", {1, 0, 10}, 0.5f);
    // The near side is at x 0.5, so a sphere swept along x 0 needs a radius of at least 0.5 to
    // touch it. The other two shapes leave the same gap, which is why 0.6 hits and 0.4 misses
    // below.
    w.Box("Box", {1, 0, 20}, {1, 1, 1});
    w.Capsule("Capsule", {1, 0, 30}, 0.5f, 3.f);
    const struct {
        const char* name;
        // Each start lies beyond the previous shape, and the range of 9 ends before the next one:
        // the first sweep runs from z 2 to 11, while the box begins at 19.5. Each row therefore
        // tests one shape alone.
        float fromZ;
        float distance;     // travel of the sphere's centre at first contact
        Vector3 point;      // the contact, on the shape's surface
    } cases[] = {
        // centres 1.1 apart: 1 sideways, so sqrt(1.21 - 1) along the path
        {"Sphere", 2, 10.f - 2.f - std::sqrt(0.21f), {1 - 0.5f / 1.1f, 0, 10 - 0.5f * std::sqrt(0.21f) / 1.1f}},
        // the vertical edge at x 0.5, z 19.5 is 0.5 sideways: sqrt(0.36 - 0.25) along the path
        {"Box", 12, 19.5f - 12.f - std::sqrt(0.11f), {0.5f, 0, 19.5f}},
        // the vertical core of the capsule acts like a circle of radius 0.5 in the XZ plane
        {"Capsule", 22, 30.f - 22.f - std::sqrt(0.21f), {1 - 0.5f / 1.1f, 0, 30 - 0.5f * std::sqrt(0.21f) / 1.1f}},
    };
    for (const auto& c : cases) {
        const Ray ray({0, 0, c.fromZ}, {0, 0, 1});
        RaycastHit hit;
        EXPECT_FALSE(Physics::Raycast(ray, hit, 9.f)) << c.name << " thin ray hit " << NameOf(hit);
        ASSERT_TRUE(Physics::SphereCast(ray, 0.6f, hit, 9.f)) << c.name;
        EXPECT_EQ(NameOf(hit), c.name);
        // Distance is the travel of the sphere's centre, not the distance to the contact. For the
        // first shape that is 8 - sqrt(0.21), about 7.54.
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        ExpectNear(hit.point, c.point, 1e-3f, c.name);
        // The normal points from the contact back to the sphere's centre.
        const Vector3 centre = ray.GetPoint(hit.distance);
        ExpectNear(hit.normal, (centre - hit.point).normalized(), 1e-3f, c.name);
        EXPECT_FALSE(Physics::SphereCast(ray, 0.4f, hit, 9.f)) << c.name << " too thin still hit";
    }
    // A sweep that starts touching a collider does not report it, like a ray from inside.
    RaycastHit hit;
    // The centres are 0.8 apart and the radii add up to 1.1, so the two overlap from the start.
    // The sweep ends at z 15, short of the box, so nothing else can be hit.
    EXPECT_FALSE(Physics::SphereCast(Ray({0.2f, 0, 10}, {0, 0, 1}), 0.6f, hit, 5.f));
}

TEST(PhysicsQuery, RaycastAllIsInDistanceOrderThenInstanceId) {
    PhysicsWorldFixture w;
    // The farthest box is created first, so a result left in creation order would fail the
    // comparison below.
    w.Box("Far", {0, 0, 8}, {1, 1, 1});
    w.Box("Near", {0, 0, 3}, {1, 1, 1});
    w.Sphere("Middle", {0, 0, 6}, 0.5f);
    w.Box("TwinA", {0, 0, 12}, {1, 1, 1});   // same place, same distance: the earlier one first
    w.Box("TwinB", {0, 0, 12}, {1, 1, 1});
    // It spans x 4.5 to 5.5, well off the ray, and must be absent from the list.
    w.Box("Aside", {5, 0, 5}, {1, 1, 1});
    auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(NameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far", "TwinA", "TwinB"}));
    EXPECT_NEAR(hits[0].distance, 2.5f, 1e-5f);
    // The near faces are at 2.5, 5.5 and 7.5, so a range of 5.6 keeps just the first two.
    EXPECT_EQ(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), 5.6f).size(), 2u);
}

TEST(PhysicsQuery, OverlapBoxRespectsItsRotation) {
    PhysicsWorldFixture w;
    const Quaternion turn = Quaternion::Euler(0, 45, 0);
    // The query: 4 x 1 x 1, turned 45 degrees about Y. Points are given in its own frame.
    auto at = [&](float x, float y, float z) { return turn * Vector3{x, y, z}; };
    // In the query's frame this centre is well inside the half length of 2. In world axes it sits
    // about 1.13 from the origin in both X and Z, outside an unturned box that reaches only 0.5 in
    // Z.
    w.Sphere("AlongTheLongAxis", at(1.6f, 0, 0), 0.2f);
    w.Sphere("WhereTheUnturnedBoxWouldBe", {1.6f, 0, 0}, 0.2f);
    w.Box("TiltedCube", at(-1.8f, 0, 0), {0.5f, 0.5f, 0.5f}, 0, false, Quaternion::Euler(30, 0, 0));
    // A near miss that bounds alone would get wrong. In the query's frame the centre is 1.2 x
    // 0.707 = 0.85 to the side and the cube's corner reaches back 0.28, leaving 0.57 against a
    // half width of 0.5. The world bounds of the turned query extend to about 1.77 and do overlap
    // the cube.
    w.Box("BesideTheSide", {0, 0, 1.2f}, {0.4f, 0.4f, 0.4f});
    // The side comes in to 0.7 - 0.3 = 0.4, inside the half width of 0.5.
    w.Capsule("TouchingCapsule", at(1.9f, 0, 0.7f), 0.3f, 2.f);
    // The side stops at 0.75 - 0.2 = 0.55, just outside the half width.
    w.Capsule("ClearCapsule", at(-1.9f, 0, -0.75f), 0.2f, 2.f);
    w.Sphere("TriggerInside", at(0, 0, 0), 0.1f, 0, true);
    // The 3 is a layer number. Masks use its bit, 1 << 3.
    w.Sphere("OtherLayerInside", at(0.5f, 0, 0), 0.1f, 3);
    auto names = [](const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (auto* c : colliders) out.push_back(c->gameObject().GetName());
        return out;
    };
    // OverlapBox takes half extents, so 2, 0.5, 0.5 is the 4 x 1 x 1 box. The expected names are
    // in creation order, and the comparison is sensitive to it.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, turn)),
              (std::vector<std::string>{"AlongTheLongAxis", "TiltedCube", "TouchingCapsule", "TriggerInside",
                                        "OtherLayerInside"}));
    // The inverted mask admits every layer but 3, and Ignore drops the trigger, so the last two
    // names go for different reasons.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, turn, ~(1 << 3), QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"AlongTheLongAxis", "TiltedCube", "TouchingCapsule"}));
    // The same box unturned holds what the turned one does not.
    EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f}, Quaternion::identity(), 1)),
              (std::vector<std::string>{"WhereTheUnturnedBoxWouldBe", "TriggerInside"}));
}

TEST(PhysicsQuery, OverlapSphereAndClosestPoint) {
    PhysicsWorldFixture w;
    // A quarter turn leaves a cube's outline unchanged but swaps its local X and Z axes. A closest
    // point not turned back into world space would therefore come out on the wrong face.
    auto& box = w.Box("Box", {0, 0, 0}, {2, 2, 2}, 0, false, Quaternion::Euler(0, 90, 0));
    // The core segment runs from z -1 to 1 and the caps add 0.5 at each end, so the tips are at z
    // -1.5 and 1.5.
    auto& capsule = w.Capsule("Capsule", {5, 0, 0}, 0.5f, 3.f, 2);  // lying along Z
    auto& sphere = w.Sphere("Sphere", {0, 5, 0}, 1.f);
    const struct {
        const char* name;
        const Collider* collider;
        Vector3 query, closest;
    } cases[] = {
        {"box face", &box, {3, 0.5f, 0}, {1, 0.5f, 0}},
        {"box corner", &box, {3, 3, 3}, {1, 1, 1}},
        {"inside the box is the point itself", &box, {0.2f, 0.1f, -0.3f}, {0.2f, 0.1f, -0.3f}},
        {"capsule side", &capsule, {7, 0, 0.5f}, {5.5f, 0, 0.5f}},
        {"capsule end", &capsule, {5, 0, 4}, {5, 0, 1.5f}},
        {"sphere", &sphere, {0, 8, 0}, {0, 6, 0}},
    };
    for (const auto& c : cases) ExpectNear(Physics::ClosestPoint(c.query, *c.collider), c.closest, 1e-4f, c.name);

    // The radii sit close to the true gaps. The corner at (1, 1, 1) is sqrt(3), about 1.732, from
    // (2, 2, 2), so 1.7 falls short although the bounds of the two overlap. From (3, 0, 0) the box
    // is 2 away and the capsule 1.5, so 2.1 reaches both.
    const struct {
        const char* name;
        Vector3 center;
        float radius;
        std::vector<std::string> expected;
    } overlaps[] = {
        {"reaches the box face", {2, 0, 0}, 1.01f, {"Box"}},
        {"just short of the corner", {2, 2, 2}, 1.7f, {}},
        {"between box and capsule", {3, 0, 0}, 2.1f, {"Box", "Capsule"}},
        {"the capsule's end", {5, 0, 1.9f}, 0.5f, {"Capsule"}},
        {"past the capsule's end", {5, 0, 2.4f}, 0.5f, {}},
        {"nothing", {-5, -5, -5}, 1.f, {}},
    };
    for (const auto& o : overlaps) {
        std::vector<std::string> names;
        for (auto* c : Physics::OverlapSphere(o.center, o.radius)) names.push_back(c->gameObject().GetName());
        EXPECT_EQ(names, o.expected) << o.name;
        // CheckSphere must agree with OverlapSphere about whether anything is there, including the
        // empty cases.
        EXPECT_EQ(Physics::CheckSphere(o.center, o.radius), !o.expected.empty()) << o.name;
    }
}

TEST(PhysicsQuery, ShapesFollowTheirTransformsAndSettings) {
    PhysicsWorldFixture w;
    auto& parent = w.Create("Parent");
    // The scale sits on the parent, so the collider has to take it through the hierarchy: centre z
    // 1 becomes 2 and the edge 1 becomes 2.
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = w.Create("Child", &parent);
    auto* box = child.AddComponent<BoxCollider>();
    box->SetCenter({0, 0, 1});  // local: a unit cube one unit ahead, so twice that in the world
    const Ray down({0, 10, 2}, {0, -1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-4f);  // top at y = 1
    EXPECT_EQ(box->bounds(), Bounds({0, 0, 2}, {2, 2, 2}));

    // No frame is stepped between a change and the next query, so queries must see transforms and
    // settings as they are now. The top drops from y 1 to -2, giving 10 + 2 = 12.
    parent.transform().SetPosition({0, -3, 0});
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.distance, 12.f, 1e-4f);

    // Height 4 doubles to 8 in the world. Half of that above y -3 puts the top back at y 1.
    box->SetSize({1, 4, 1});
    ASSERT_TRUE(Physics::Raycast(down, hit));
    EXPECT_NEAR(hit.distance, 9.f, 1e-4f);

    // Each switch is turned back on before the next step, so the collider's own flag, an inactive
    // parent and destruction each have to cause their own miss.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(down, hit));
    box->SetEnabled(true);
    parent.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(down, hit));
    parent.SetActive(true);
    w.scene().DestroyNow(child);
    EXPECT_FALSE(Physics::Raycast(down, hit));
}

TEST(LayerMask, NamesMasksAndTheirLimits) {
    {
        // The inner scope ends this engine before the next fixture is built, which the last check
        // depends on.
        PhysicsWorldFixture w;
        EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
        EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
        EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
        EXPECT_EQ(LayerMask::LayerToName(5), "UI");
        // An unknown name gives -1, which is not a valid layer. Here it also shows that the name
        // is free before it is added.
        EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
        const int ground = LayerMask::AddLayer("Ground");
        EXPECT_EQ(ground, LayerMask::kFirstUserLayer);
        EXPECT_EQ(LayerMask::AddLayer("Character"), ground + 1);
        EXPECT_EQ(LayerMask::AddLayer("Ground"), ground);  // adding again finds it
        EXPECT_EQ(LayerMask::LayerToName(ground), "Ground");
        EXPECT_EQ(LayerMask::GetMask({"Ground", "Character", "UI"}), (1 << 8) | (1 << 9) | (1 << 5));
        EXPECT_TRUE(LayerMask(LayerMask::GetMask({"Ground"})).Contains(ground));
        // A mask of -1 has all 32 bits set, yet numbers outside 0 to 31 must still be refused
        // rather than used as a shift count.
        EXPECT_FALSE(LayerMask(-1).Contains(32));
        EXPECT_FALSE(LayerMask(-1).Contains(-1));
        EXPECT_EQ(LayerMask::LayerToName(40), "");

        // The expected error is declared before the call that logs it. The unknown name adds no
        // bit, and the rest of the mask is still built.
        LogCapture::ExpectError("Unknown layer name: 'Nope'");
        EXPECT_EQ(LayerMask::GetMask({"Nope", "Ground"}), 1 << 8);
        LogCapture::ExpectError("layers are taken");
        // User layers run from 8 to 31, which is 24 slots. Two are taken, so these 22 fill 10 to
        // 31 exactly and the next new name finds no room.
        for (int i = 0; i < 22; ++i) LayerMask::AddLayer("Extra" + std::to_string(i));
        EXPECT_EQ(LayerMask::NameToLayer("Extra21"), 31);
        EXPECT_EQ(LayerMask::AddLayer("OneTooMany"), -1);
    }
    PhysicsWorldFixture fresh;
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);  // names never leak from one engine to the next
}

TEST(LayerMask, TheProgramsOwnLayersAreNamedInEveryEngineAndInTemplates) {
    // Set before any engine exists, so each fixture in the loop has to pick the names up as it
    // starts. Two runs show that the first engine does not use them up.
    LayerMask::SetProjectLayers({"Ground", "Character"});
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        PhysicsWorldFixture w;
        EXPECT_EQ(LayerMask::NameToLayer("Ground"), LayerMask::kFirstUserLayer);
        EXPECT_EQ(LayerMask::NameToLayer("Character"), LayerMask::kFirstUserLayer + 1);
        // A built-in name returns its existing layer and takes no user slot, which is why the next
        // new name gets the third one.
        EXPECT_EQ(LayerMask::AddLayer("Water"), LayerMask::kWater);
        EXPECT_EQ(LayerMask::AddLayer("Extra"), LayerMask::kFirstUserLayer + 2);  // after the program's
        // The template gives its layer by name, and the instance must carry the number.
        auto asset = TemplateAsset::Parse(R"({"name": "Field", "layer": "Ground"})", "Test/Field", "Field.json");
        ASSERT_TRUE(asset);
        EXPECT_EQ(Instantiate(*asset)->layer(), LayerMask::kFirstUserLayer);
    }
    // The list outlives each engine, so it is cleared here. Otherwise later tests that expect the
    // name to be unknown would fail.
    LayerMask::SetProjectLayers({});
    PhysicsWorldFixture after;
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1);
}
