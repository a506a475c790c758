// Pins the conventions every caller of engine/math relies on, with hand-computed cases.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {
// Readable failure messages.
inline void PrintTo(Vector3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
// Adds the Euler angles because the four components are hard to read as a turn. GoogleTest finds
// PrintTo by argument-dependent lookup, so it has to stay in the namespace of the type.
inline void PrintTo(Quaternion q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ") euler ";
    PrintTo(q.eulerAngles(), os);
}
} // namespace engine

using namespace engine;

namespace {

// The sine and cosine of 45 degrees, the half angle that a quaternion stores for a 90 degree turn.
constexpr float kHalfSqrt2 = 0.70710678f;

::testing::AssertionResult AnglesNear(Vector3 expected, Vector3 actual, float tolerance = 0.01f) {
    // Compares in degrees around the circle, axis by axis: 359.995 and 0 are 0.005 apart, where a
    // plain subtraction would see nearly 360.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(Mathf::DeltaAngle(expected[i], actual[i])) > tolerance) {
            return ::testing::AssertionFailure() << "expected (" << expected.x << ", " << expected.y << ", "
                                                 << expected.z << ") got (" << actual.x << ", " << actual.y << ", "
                                                 << actual.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(MathConventions, DefaultsAreZeroOrIdentity) {
    EXPECT_EQ(Vector2{}, Vector2(0, 0));
    EXPECT_EQ(Vector3{}, Vector3::zero());
    Vector4 v4;
    EXPECT_EQ(v4.w, 0.f);
    Color c;
    // A default colour has alpha 0, so code that wants an opaque one must say so.
    EXPECT_EQ(c.a, 0.f);
    // A zero quaternion would squash every vector it rotates: the default rotation is none.
    EXPECT_EQ(Quaternion{} * Vector3::forward(), Vector3::forward());
    Matrix4x4 m;
    // The default matrix is the identity, not all zeros: the point comes back unchanged.
    EXPECT_EQ(m.MultiplyPoint(Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TEST(MathConventions, QuaternionTakesXYZW) {
    // The scalar part comes last. A quarter turn about Y has sin 45 in y and cos 45 in w.
    EXPECT_EQ(Quaternion(0, kHalfSqrt2, 0, kHalfSqrt2), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(Quaternion(0, 0, 0, 1), Quaternion::identity());
}

TEST(MathConventions, NormalisingZeroGivesZeroAndEqualityIsApproximate) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    // Lengths this close to zero count as zero, which avoids blowing rounding noise up to a unit
    // vector.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(0, 3, 4).normalized(), Vector3(0, 0.6f, 0.8f));
    // Equality has a tolerance: a difference of 1e-6 passes and 1e-3 does not. The checks in this
    // file that use EXPECT_EQ on vectors lean on this.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000001f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.001f, 2, 3));
    // Rotations 0.01 degrees apart are equal, 1 degree apart are not.
    EXPECT_EQ(Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 90.01f, 0));
    EXPECT_NE(Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 91, 0));
    // q and -q are the same rotation.
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
}

// Left-handed, y up, +Z forward; Euler angles apply Z, then X, then Y.
TEST(MathConventions, RotationsTurnVectorsTheLeftHandedWay) {
    // Each row turns one vector. To see how the order rows work, take X before Y: pitching leaves
    // right alone and the yaw then takes it to the back, while yaw first would send it to the back
    // and the pitch would then lift it to up. The from-to row turns up into down, where the axis
    // is not determined by the two vectors. A zero axis gives no rotation instead of NaN.
    struct Case {
        const char* name;
        Quaternion rotation;
        Vector3 input, expected;
    } cases[] = {
        {"yaw 90 turns forward to the right", Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {"yaw 90 turns right to the back", Quaternion::Euler(0, 90, 0), Vector3::right(), Vector3::back()},
        {"pitch 90 looks down", Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {"pitch -90 looks up", Quaternion::Euler(-90, 0, 0), Vector3::forward(), Vector3::up()},
        {"roll 90 turns right to up", Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        {"roll 90 turns up to the left", Quaternion::Euler(0, 0, 90), Vector3::up(), Vector3::left()},
        {"angle-axis matches Euler", Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
        // The three below tell the composition orders apart.
        {"X before Y", Quaternion::Euler(90, 90, 0), Vector3::right(), Vector3::back()},
        {"Z before Y", Quaternion::Euler(0, 90, 90), Vector3::up(), Vector3::forward()},
        {"Z before X", Quaternion::Euler(90, 0, 90), Vector3::up(), Vector3::left()},
        {"LookRotation right", Quaternion::LookRotation(Vector3::right()), Vector3::forward(), Vector3::right()},
        {"from-to", Quaternion::FromToRotation(Vector3::up(), Vector3::down()), Vector3::up(), Vector3::down()},
        {"inverse undoes", Quaternion::Inverse(Quaternion::Euler(30, 40, 50)) * Quaternion::Euler(30, 40, 50),
         Vector3(1, 2, 3), Vector3(1, 2, 3)},
        {"zero axis is no turn", Quaternion::AngleAxis(90, Vector3::zero()), Vector3::right(), Vector3::right()},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rotation * c.input, c.expected) << c.name;
}

TEST(MathConventions, LookRotationMatchesEuler) {
    // The expected angles are in degrees within 0 to 360. Looking along (0, -1, 1) drops as much
    // as it advances, hence pitch 45. With right as the up hint the roll is 270, because a roll of
    // 90 would turn up to the left.
    struct Case {
        Vector3 forward, up;
        Vector3 euler;
    } cases[] = {
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {Vector3(1, 0, 1), Vector3::up(), {0, 45, 0}},
        {Vector3(0, -1, 1), Vector3::up(), {45, 0, 0}},
        {Vector3::forward(), Vector3::right(), {0, 0, 270}},
        // Straight down or up along the up hint: a pure pitch, right stays +X.
        {Vector3::down(), Vector3::up(), {90, 0, 0}},
        {Vector3::up(), Vector3::up(), {270, 0, 0}},
    };
    for (const Case& c : cases) {
        Quaternion look = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_EQ(look, Quaternion::Euler(c.euler)) << "forward (" << c.forward.x << ", " << c.forward.y << ", "
                                                   << c.forward.z << ")";
        // The inputs need not be unit length, but the direction looked along is, so compare with
        // the normalised vector.
        EXPECT_EQ(look * Vector3::forward(), c.forward.normalized());
    }
    // A zero direction says nothing about where to look and gives the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(MathConventions, EulerAnglesReadBackInZeroTo360) {
    // Reading back yields one chosen form of a rotation, which may differ from the angles put in.
    // A pitch of 180 returns as yaw 180 with roll 180, the same orientation. At pitch 90 yaw and
    // roll turn about the same line, so yaw 30 and roll 20 come back as yaw 30 - 20 = 10 and roll
    // 0.
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{30, 40, 50}, {30, 40, 50}},
        {{-90, 0, 0}, {270, 0, 0}},
        {{90, 0, 0}, {90, 0, 0}},
        {{0, -30, 0}, {0, 330, 0}},
        {{0, 0, -10}, {0, 0, 350}},
        {{0, 360, 0}, {0, 0, 0}},
        {{-45, -45, -45}, {315, 315, 315}},
        {{89.9f, 20, 30}, {89.9f, 20, 30}},  // close to straight down, roll still kept
        {{180, 0, 0}, {0, 180, 180}},       // pitch beyond 90 reads back as its twin
        {{90, 30, 20}, {90, 10, 0}},        // straight down: roll folds into yaw
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        EXPECT_TRUE(AnglesNear(c.out, e)) << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        for (int i = 0; i < 3; ++i) {
            // Checked apart from the values, because AnglesNear works around the circle and would
            // accept 360 or -10 in place of 0 or 350.
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
    }
}

TEST(MathConventions, EulerAnglesRebuildTheSameRotationEverywhere) {
    // The pitches stay short of 90 either way, clear of the angles at which yaw and roll merge.
    for (float x : {-89.f, -60.f, -1.f, 0.f, 33.f, 75.f, 88.f}) {
        for (float y : {0.f, 45.f, 179.f, 200.f, 359.f}) {
            for (float z : {0.f, 10.f, 135.f, 300.f}) {
                Quaternion q = Quaternion::Euler(x, y, z);
                // Compares the rotations, not the angles, as different angles can describe the
                // same turn.
                EXPECT_EQ(Quaternion::Euler(q.eulerAngles()), q) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(MathConventions, MatrixInverseTimesItselfIsIdentity) {
    // Covers uneven scale, a small uniform scale, and a perspective matrix, whose last row is not
    // 0, 0, 0, 1; a shortcut inverse for affine matrices would fail on that one.
    Matrix4x4 cases[] = {
        Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(30, 40, 50), {2, 3, 4}),
        Matrix4x4::TRS({100, 0, -7}, Quaternion::Euler(-80, 10, 0), {0.1f, 0.1f, 0.1f}),
        Matrix4x4::Perspective(60, 16.f / 9.f, 0.3f, 1000.f),
    };
    for (const Matrix4x4& m : cases) {
        Matrix4x4 product = m.inverse() * m;
        for (int r = 0; r < 4; ++r) {
            // Ones on the diagonal and zeros elsewhere, with room for rounding.
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.f : 0.f, 1e-4f) << r << "," << c;
        }
    }
}

TEST(MathConventions, MatrixAppliesScaleThenRotationThenTranslation) {
    Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Forward is scaled to (0, 0, 2), yawed to (2, 0, 0) and then moved by 10 to (12, 0, 0).
    // Translating before the yaw would end up elsewhere.
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3::forward()), Vector3(12, 0, 0));
    // A vector is a direction, so scale and rotation apply but translation does not.
    EXPECT_EQ(m.MultiplyVector(Vector3::forward()), Vector3(2, 0, 0));
    EXPECT_EQ(m.GetPosition(), Vector3(10, 0, 0));
    EXPECT_EQ(m.inverse().MultiplyPoint3x4(Vector3(12, 0, 0)), Vector3::forward());
}

TEST(MathConventions, PerspectiveLooksDownPlusZ) {
    // Arguments are the vertical field of view in degrees, the aspect, and the near and far
    // distances. Depth after the divide runs from -1 at the near plane to 1 at the far plane.
    Matrix4x4 p = Matrix4x4::Perspective(90, 1, 1, 100);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 1}).z, -1.f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 100}).z, 1.f, 1e-5f);
    // At 90 degrees a point as far up as it is ahead sits on the top edge.
    EXPECT_NEAR(p.MultiplyPoint({0, 5, 5}).y, 1.f, 1e-5f);
}

TEST(Mathf, ScalarHelpers) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2), 1.5f);
    // Negative input wraps upward: -0.5 + 2 = 1.5. The upper end is left out, so 4 gives 0 below.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(4, 2), 0.f);
    // The signed shortest way from the first angle to the second: 350 - 10 = 340 is better reached
    // by turning -20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.f);
    // A half turn could go either way; the result is +180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180.f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(90, -630), 0.f);
    // Half of the 20 degree way from 350 gives 360, which is not wrapped back to 0. Callers that
    // need a range must wrap it themselves.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.f);
    // Climbs to 2 and comes back down, so 3 reads as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.f);
    // The fraction is clamped to 1, so interpolation does not run past the end.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3.f);
    // The last step is cut short to land on the target.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10.f);
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
    // Zero counts as positive, so the result can be used as a factor.
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
}

TEST(Mathf, SmoothDampReachesTargetWithoutOvershoot) {
    float x = 0.f, velocity = 0.f;
    for (int frame = 0; frame < 128; ++frame) {
        // Velocity is both read and updated by the call, so the caller must keep it between
        // frames. 128 frames of 1/64 s make 2 s.
        x = Mathf::SmoothDamp(x, 10.f, velocity, 0.3f, 1.f / 64.f);
        ASSERT_LE(x, 10.f) << "frame " << frame;
    }
    EXPECT_NEAR(x, 10.f, 0.01f);

    // The speed limit holds: 1 s at 5 units/s covers at most 5 units.
    x = 0.f;
    // Clearing the velocity matters: what is left from the first run would carry into this one.
    velocity = 0.f;
    for (int frame = 0; frame < 64; ++frame) x = Mathf::SmoothDamp(x, 100.f, velocity, 0.3f, 1.f / 64.f, 5.f);
    EXPECT_LE(x, 5.01f);
    // The lower bound makes sure the limited motion does get going.
    EXPECT_GT(x, 3.f);

    // Both start at zero by default.
    Vector3 p, v;
    for (int frame = 0; frame < 128; ++frame) p = Vector3::SmoothDamp(p, {3, 4, 0}, v, 0.3f, 1.f / 64.f);
    EXPECT_NEAR(Vector3::Distance(p, {3, 4, 0}), 0.f, 0.01f);
}

TEST(MathConventions, SlerpHalfwayAndAngles) {
    EXPECT_EQ(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f),
              Quaternion::Euler(0, 45, 0));
    // The short way round: from 10 to 350 degrees of yaw passes through 0.
    EXPECT_EQ(Quaternion::Slerp(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0), 0.5f),
              Quaternion::identity());
    // Turns by at most the given 30 degrees, however far the target is.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 30),
              Quaternion::Euler(0, 30, 0));
    // Halfway lies at 45 degrees on the arc with length 1; a straight interpolation would give the
    // shorter (0.5, 0, 0.5).
    EXPECT_EQ(Vector3::Slerp(Vector3::forward(), Vector3::right(), 0.5f), Vector3(kHalfSqrt2, 0, kHalfSqrt2));
    // The length is interpolated as well: halfway between 1 and 3 is 2.
    EXPECT_EQ(Vector3::Slerp(Vector3::right(), Vector3::right() * 3.f, 0.5f), Vector3::right() * 2.f);
    // Opposite directions turn (keeping the length) instead of shrinking through zero.
    EXPECT_NEAR(Vector3::Slerp(Vector3::forward() * 2.f, Vector3::back() * 2.f, 0.5f).magnitude(), 2.f, 1e-4f);

    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3(1, 0, 1)), 45.f, 1e-3f);
    // The angle to a zero vector is defined as 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::up(), Vector3::zero()), 0.f);
    // The sign follows the axis: about up, turning right is positive, so left is -90.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.f, 1e-3f);
    EXPECT_NEAR(Vector2::Angle(Vector2::up(), Vector2::right()), 90.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.f, 1e-2f);
    // Measured the short way across 0: 20, not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.f, 1e-2f);
}

TEST(MathConventions, VectorHelpers) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), Vector3(0, 0, 4));
    // A step longer than the distance left stops at the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 1}, 4), Vector3(0, 0, 1));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
    // The operand order decides the sign; swapped, the result would point left.
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::ProjectOnPlane({1, 2, 3}, Vector3::up()), Vector3(1, 0, 3));
    // The length is 50, so the vector is scaled by 5 / 50 and keeps its direction.
    EXPECT_EQ(Vector3::ClampMagnitude({0, 30, 40}, 5), Vector3(0, 3, 4));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    // Red sits in the highest byte and alpha in the lowest. Half of 255 is 127.5, which rounds up
    // to 0x80.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToRGBA32(), 0xFF8000FFu);
}

} // namespace
