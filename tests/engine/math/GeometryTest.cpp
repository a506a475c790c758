/*
 * Checks the rectangle, box and plane types against values worked out by hand. The tests pin the
 * edge rules that callers depend on, and these differ between the types: a Rect leaves out its
 * maximum edges and does not overlap a neighbour it merely touches, while a Bounds counts its
 * faces as inside and as intersecting. Ray tests cover hits, misses and the distance reported,
 * including rays that start inside, run parallel or point away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Plane.h"
#include "engine/math/Rect.h"

using namespace engine;

namespace {

TEST(Rect, CornersAndContainment) {
    // The arguments are x, y, width and height, so the far corner is (1 + 3, 2 + 4) = (4, 6).
    // MinMaxRect below takes the two corners instead.
    Rect r(1, 2, 3, 4);
    EXPECT_EQ(r.xMax(), 4.f);
    EXPECT_EQ(r.yMax(), 6.f);
    EXPECT_EQ(r.min(), Vector2(1, 2));
    EXPECT_EQ(r.max(), Vector2(4, 6));
    EXPECT_EQ(r.center(), Vector2(2.5f, 4));
    EXPECT_EQ(r.size(), Vector2(3, 4));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), r);
    // A negative size extends from the other side.
    EXPECT_EQ(Rect(4, 6, -3, -4).min(), Vector2(1, 2));

    struct Case {
        Vector2 point;
        bool inside;
    } cases[] = {
        {{1, 2}, true},     // minimum corner is inside
        {{2.5f, 4}, true},  // centre
        {{4, 3}, false},    // maximum edges are outside
        {{2, 6}, false},
        {{0.99f, 3}, false},
        {{3.99f, 5.99f}, true},
    };
    // Containment is half-open: x = 1 is inside and x = 4 is not, so a point on the border of two
    // adjoining rects belongs to one of them.
    for (const Case& c : cases) EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    // With a negative size the rect still covers x from 1 to 4 and y from 2 to 6.
    EXPECT_TRUE(Rect(4, 6, -3, -4).Contains({2, 3}));

    Rect moved = r;
    // Moving the centre keeps the size: half of 3 by 4 puts the minimum at (-1.5, -2).
    moved.SetCenter({0, 0});
    EXPECT_EQ(moved.min(), Vector2(-1.5f, -2));
}

TEST(Rect, Overlaps) {
    Rect r(0, 0, 2, 2);
    struct Case {
        Rect other;
        bool overlaps;
    } cases[] = {
        {{1, 1, 2, 2}, true},
        {{2, 0, 1, 1}, false},      // touching edges only
        {{-1, -1, 4, 4}, true},     // encloses
        {{0.5f, 0.5f, 1, 1}, true}, // enclosed
        {{3, 3, 1, 1}, false},
        {{1.99f, 1.99f, 1, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Overlaps(c.other), c.overlaps) << c.other.x << ", " << c.other.y;
        // The answer must not depend on which rect is asked.
        EXPECT_EQ(c.other.Overlaps(r), c.overlaps);
    }
    // The larger minimum and the smaller maximum: x from 1 to 2, y from 0 to 1.
    EXPECT_EQ(Rect::Intersect(r, Rect(1, -1, 5, 2)), Rect(1, 0, 1, 1));
    // Disjoint rects give an empty size rather than a negative one; the position of that result is
    // not pinned.
    EXPECT_EQ(Rect::Intersect(r, Rect(3, 3, 1, 1)).size(), Vector2(0, 0));
}

TEST(Bounds, ShapeAndQueries) {
    // Takes a centre and the full size; extents holds half of it.
    Bounds b({0, 0, 0}, {2, 4, 6});
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_EQ(b.max(), Vector3(1, 2, 3));
    EXPECT_EQ(Bounds::FromMinMax({-1, -2, -3}, {1, 2, 3}), b);

    struct Case {
        Vector3 point;
        bool inside;
        Vector3 closest;
        float sqrDistance;
    } cases[] = {
        {{0, 0, 0}, true, {0, 0, 0}, 0},
        {{1, 2, 3}, true, {1, 2, 3}, 0},  // corners and faces are inside
        {{1.01f, 0, 0}, false, {1, 0, 0}, 0.0001f},
        {{4, 6, 3}, false, {1, 2, 3}, 25},
        {{0, -5, 0}, false, {0, -2, 0}, 9},
    };
    // For (4, 6, 3) the closest point is (1, 2, 3), the offset is (3, 4, 0) and the squared
    // distance 9 + 16 = 25. A point inside is its own closest point, at distance 0.
    for (const Case& c : cases) {
        EXPECT_EQ(b.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y << ", " << c.point.z;
        EXPECT_EQ(b.ClosestPoint(c.point), c.closest);
        EXPECT_NEAR(b.SqrDistance(c.point), c.sqrDistance, 1e-5f);
    }

    // This box spans x from 1 to 3 and meets the face at x = 1. Two lines down, a start at 1.1
    // leaves a gap.
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));   // sharing a face
    EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f})));
    EXPECT_FALSE(b.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({0, 0, 5}, {2, 2, 2})));
}

TEST(Bounds, EncapsulateAndExpand) {
    Bounds b({0, 0, 0}, {2, 2, 2});
    // Growing to take in x = 5 leaves the minimum at -1, so the centre moves to (5 - 1) / 2 = 2.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    EXPECT_EQ(b.max(), Vector3(5, 1, 1));
    EXPECT_EQ(b.center, Vector3(2, 0, 0));
    // The added box spans y from 9 to 11, and the x reached before is kept.
    b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
    EXPECT_EQ(b.max(), Vector3(5, 11, 1));
    b.Encapsulate(Vector3(0, 0, 0));  // already inside: unchanged
    EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
    // The amount is added to the full size, so each side moves out by half of it: -1 becomes -2.
    b.Expand(2);
    EXPECT_EQ(b.min(), Vector3(-2, -2, -2));
}

TEST(Bounds, IntersectRayHitsAndMisses) {
    // Spans z from 4 to 6, hence the distance 4 straight ahead.
    Bounds box({0, 0, 5}, {2, 2, 2});
    // Distance is a length in space, whatever the length of the direction. The slanted ray rises
    // 0.8 on its way to z = 4, which makes it 4 * sqrt(1 + 1/25), about 4.08. Starting inside
    // counts as a hit at 0, and so does running along an edge.
    struct Case {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float distance;
    } cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 1}, true, 4},
        {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, true, 4},
        {"from the side", {-5, 0, 5}, {1, 0, 0}, true, 4},
        {"slanted through the near face", {0, 0, 0}, {0, 1, 5}, true, 4.f * std::sqrt(1.f + 1.f / 25.f)},
        {"from inside", {0, 0, 5}, {0, 1, 0}, true, 0},
        {"behind the origin", {0, 0, 0}, {0, 0, -1}, false, 0},
        {"parallel beside it", {0, 3, 0}, {0, 0, 1}, false, 0},
        {"slanted past it", {0, 0, 0}, {1, 0, 1}, false, 0},
        {"grazing an edge", {1, 1, 0}, {0, 0, 1}, true, 4},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        float distance = -1.f;
        EXPECT_EQ(box.IntersectRay(Ray(c.origin, c.direction), distance), c.hit) << c.name;
        // A miss leaves the reported distance unspecified here.
        if (c.hit) {
            EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        }
    }
}

TEST(Plane, RaycastAndDistances) {
    Plane ground(Vector3::up(), Vector3(0, 0, 0));
    float enter = 0.f;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, 10.f);
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, {0, -1, 1}), enter));
    // Checked through GetPoint, which pins that enter is measured in the unit GetPoint expects.
    EXPECT_EQ(Ray({0, 10, 0}, {0, -1, 1}).GetPoint(enter), Vector3(0, 0, 10));
    // Behind the origin: no hit, but the (negative) distance along the line is reported.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {0, 1, 0}), enter));
    EXPECT_FLOAT_EQ(enter, -10.f);
    // A parallel ray reports exactly 0, which tells it apart from a plane behind the origin.
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, {1, 0, 0}), enter));
    EXPECT_EQ(enter, 0.f);

    Plane lifted(Vector3::up() * 3.f, Vector3(0, 2, 0));  // normal is normalised
    // The plane lies at y = 2, so the distance is 7 - 2 = 5; with the normal left at length 3 it
    // would be scaled.
    EXPECT_FLOAT_EQ(lifted.GetDistanceToPoint({5, 7, 5}), 5.f);
    EXPECT_FALSE(lifted.GetSide({0, 1, 0}));
    EXPECT_EQ(lifted.ClosestPointOnPlane({3, 9, 1}), Vector3(3, 2, 1));
    // Flipping turns the normal round, and with it the sign of distances.
    EXPECT_FLOAT_EQ(lifted.flipped().GetDistanceToPoint({5, 7, 5}), -5.f);

    // The order of the points picks the side: origin, +Z, +X faces up, and swapping the last two
    // would face down.
    Plane fromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(fromPoints.normal, Vector3::up());
}

} // namespace
