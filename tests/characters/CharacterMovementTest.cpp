/*
 * Sends characters to points, buildings, markers and moving targets and checks where they end up,
 * which way they face and when the arrival callback runs. A walk starts with SetTarget, is watched
 * by repeating checks on the movement component, and ends either in an arrival or in Stop, after
 * which no repeat may be left pending. The last test covers one character making another step
 * aside, with a fake component answering for the pushed character's work.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "CharacterFixture.h"
#include "characters/IPushableCharacter.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"

using namespace game;
using chartest::CampCharacterWorld;
using engine::Vector3;

namespace {

// Stands in for the camp character's answers about its work.
struct FakeCampCharacter : engine::Component, IPushableCharacter {
    // The defaults describe an idle character without loot, one that may be asked to step aside.
    bool looting = false;
    bool waiting = true;
    bool IsCarryingPvPLoot() const override { return looting; }
    bool IsWaitingForWork() const override { return waiting; }
};

// Layer, position and collider size are set before the scan, because the scan works out the
// blocked cells from what is there at that moment. Without it a walker would still be routed over
// the old, open ground.
engine::GameObject& Building(CampCharacterWorld& w, Vector3 at, Vector3 size) {
    engine::GameObject& b = w.world.Create("Building");
    b.SetLayer(CampCharacterWorld::kBuildingLayer);
    b.transform().SetPosition(at);
    b.AddComponent<engine::BoxCollider>()->SetSize(size);
    engine::PathfindingSystem::Current().Scan(0);
    return b;
}

float Yaw(const engine::Transform& t) { return t.eulerAngles().y; }

} // namespace

TEST(CharacterMovement, WalkToAPointCallsBackAtTheFirstCheckThatSeesTheEnd) {
    CampCharacterWorld w;
    CharacterMovement& m = w.movement();
    // A negative time stands for not reached yet, as the clock never goes below zero.
    double reachedAt = -1.0;
    m.SetTarget(Vector3{3.f, 0.f, 0.f}, [&] { reachedAt = engine::Time::time(); }, false);
    EXPECT_FALSE(m.IsStopped());
    w.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(w.animator().GetFloat("Speed"), m.ai()->speed());
    w.world.StepSeconds(2.0);

    ASSERT_GT(reachedAt, 0.0);
    // checked every quarter second: the call comes at a check, not when the feet stop
    EXPECT_NEAR(std::fmod(reachedAt, 0.25), 0.0, 1e-6);
    EXPECT_LT(Vector3::Distance(w.character->transform().position(), {3.f, 0.f, 0.f}), 0.3f);
    EXPECT_TRUE(m.IsStopped());
    EXPECT_FLOAT_EQ(w.animator().GetFloat("Speed"), 0.f);
    // The repeating check must end with the arrival, or it could report the same walk again.
    EXPECT_FALSE(m.IsCallPending("ScanMovingPath"));
}

TEST(CharacterMovement, AnArrivalCallbackCanSendTheWalkerStraightOn) {
    CampCharacterWorld w;
    CharacterMovement& m = w.movement();
    bool second = false;
    // The second walk starts inside the first one's arrival callback. Whatever the arrival clears
    // has to be cleared before the callback runs, or it would wipe out the new target.
    m.SetTarget(Vector3{1.5f, 0.f, 0.5f}, [&] { m.SetTarget(Vector3{-3.5f, 0.f, 0.5f}, [&] { second = true; }, false); },
                false);
    w.world.StepSeconds(6.0);
    EXPECT_TRUE(second);
    EXPECT_LT(Vector3::Distance(w.character->transform().position(), {-3.5f, 0.f, 0.5f}), 0.3f);
}

TEST(CharacterMovement, WalkToABuildingStopsAtItsEdgeAndTurnsToItBeforeCallingBack) {
    CampCharacterWorld w;
    // Centred at 5.5 and 3 wide, the building covers x from 4 to 7. Cells are one unit wide with
    // centres on the halves, so the nearest free cell on the walker's side is centred at 3.5.
    engine::GameObject& building = Building(w, {5.5f, 0.5f, 0.5f}, {3.f, 1.f, 3.f});
    w.character->transform().SetPosition({0.5f, 0.f, 0.5f});
    CharacterMovement& m = w.movement();
    double reachedAt = -1.0, stoppedAt = -1.0;
    m.SetTarget(&building.transform(), [&] { reachedAt = engine::Time::time(); }, false);
    // Single steps catch the stop and the callback each to within a step; the bound of 384 steps
    // ends the loop if the walker never arrives.
    for (int i = 0; i < 64 * 6 && reachedAt < 0.0; ++i) {
        w.world.Step();
        if (stoppedAt < 0.0 && m.IsStopped()) stoppedAt = engine::Time::time();
    }
    ASSERT_GT(reachedAt, 0.0);
    // The walker stops first and then turns, so the callback trails the stop by the length of the
    // turn.
    EXPECT_NEAR(reachedAt - stoppedAt, CharacterMovement::kTurnDuration, 0.04);
    const Vector3 at = w.character->transform().position();
    // the walkable cell next to the wall that faces the walker, not the building's centre
    EXPECT_NEAR(at.x, 3.5f, 0.3f);
    EXPECT_NEAR(at.z, 0.5f, 0.3f);
    EXPECT_NEAR(Yaw(w.character->transform()), engine::Quaternion::LookRotation({1.f, 0.f, 0.f}).eulerAngles().y, 1.f);
}

TEST(CharacterMovement, WalkToAMarkerSlidesOntoItAndTakesItsRotation) {
    CampCharacterWorld w;
    engine::GameObject& marker = w.world.Create("Marker");
    marker.transform().SetPosition({-2.5f, 0.f, 2.5f});
    marker.transform().SetEulerAngles({0.f, 135.f, 0.f});
    CharacterMovement& m = w.movement();
    // The walk may count as over up to 0.4 away, yet the final position is checked to 0.01, so the
    // slide has to cover the rest.
    m.SetEndReachedDistance(0.4f);
    bool reached = false;
    m.SetTarget(&marker.transform(), [&] { reached = true; }, false);
    w.world.StepSeconds(4.0);
    ASSERT_TRUE(reached);
    EXPECT_LT(Vector3::Distance(w.character->transform().position(), marker.transform().position()), 0.01f);
    EXPECT_NEAR(Yaw(w.character->transform()), 135.f, 0.5f);
}

TEST(CharacterMovement, MovingTargetIsReAimedOnlyWhenItMoves) {
    CampCharacterWorld w;
    engine::GameObject& deer = w.world.Create("Deer");
    deer.transform().SetPosition({4.5f, 0.f, 4.5f});
    CharacterMovement& m = w.movement();
    // The last argument makes the walk follow its target; the other walks to a fixed place pass
    // false.
    m.SetTarget(&deer.transform(), nullptr, true);
    w.world.StepSeconds(0.5);
    EXPECT_FALSE(m.ai()->pathPending());
    w.world.StepSeconds(0.1);
    EXPECT_FALSE(m.ai()->pathPending()) << "a target standing still asks for no new path";

    deer.transform().SetPosition({-4.5f, 0.f, 4.5f});
    // The follow check has to notice the jump and set the new destination within 0.11 s.
    w.world.StepSeconds(0.11);
    EXPECT_EQ(m.ai()->destination(), (Vector3{-4.5f, 0.f, 4.5f}));
}

TEST(CharacterMovement, NewWalksAndStopsLeaveNoRepeatsBehind) {
    CampCharacterWorld w;
    engine::GameObject& deer = w.world.Create("Deer");
    deer.transform().SetPosition({4.5f, 0.f, 4.5f});
    CharacterMovement& m = w.movement();
    int reached = 0;
    // Each SetTarget replaces the walk before it. The last one does not follow its target, so the
    // repeat started by the first two must be gone.
    m.SetTarget(&deer.transform(), [&] { ++reached; }, true);
    m.SetTarget(&deer.transform(), [&] { ++reached; }, true);
    m.SetTarget(Vector3{1.f, 0.f, 0.f}, [&] { ++reached; }, false);
    EXPECT_FALSE(m.IsCallPending("ResetPathForMovingTarget"));

    m.Stop(nullptr, nullptr);
    EXPECT_FALSE(m.IsCallPending("ScanMovingPath"));
    // A 3-unit walk is done within 2.5 s in the first test, so 3 s would be plenty to reach this
    // point one unit away if the walk were still alive.
    w.world.StepSeconds(3.0);
    EXPECT_EQ(reached, 0) << "a stopped walk never reports an arrival";
    EXPECT_TRUE(m.IsStopped());
}

TEST(CharacterMovement, StopWithALookAtTurnsThenCallsBack) {
    CampCharacterWorld w;
    engine::GameObject& fire = w.world.Create("Fire");
    fire.transform().SetPosition({0.f, 0.f, -3.f});
    CharacterMovement& m = w.movement();
    m.SetTarget(Vector3{3.f, 0.f, 0.f}, nullptr, false);
    w.world.StepSeconds(0.3);
    bool stopped = false;
    // Taken before the turn, since the expected facing is worked out from where the character
    // stood when it was stopped.
    const Vector3 stoppedAt = w.character->transform().position();
    m.Stop(&fire.transform(), [&] { stopped = true; });
    EXPECT_FLOAT_EQ(w.animator().GetFloat("Speed"), 0.f);
    // The callback waits for the turn to finish, while the walking speed drops at once.
    EXPECT_FALSE(stopped);
    w.world.StepSeconds(0.32);
    EXPECT_TRUE(stopped);
    Vector3 toFire = fire.transform().position() - stoppedAt;
    // Only the horizontal direction counts, as the character turns about the vertical axis.
    toFire.y = 0.f;
    EXPECT_NEAR(Yaw(w.character->transform()), engine::Quaternion::LookRotation(toFire).eulerAngles().y, 0.5f);
}

TEST(CharacterMovement, StepAsideMovesAnIdleCharacterOneUnitSideways) {
    struct Case {
        const char* name;
        Vector3 other;
        bool wallOnMinusX;        // a building west of the pushed character
        bool looting, waiting, walking;
        // Empty means the character must stay where it is and get no new destination.
        std::optional<Vector3> expected;
    };
    // The pusher stands at the origin. A character steps aside if it waits for work, or if it
    // carries loot and is standing still. From (0, 0, 2) on open ground it goes one unit along x
    // to (1, 0, 2); on the pusher's own spot there is no direction to step sideways from, and it
    // goes one unit along z instead.
    const Case cases[] = {
        // pushed north: the side axis is x, open ground both ways -> the negative side vector
        {"open ground", {0.f, 0.f, 2.f}, false, false, true, false, Vector3{1.f, 0.f, 2.f}},
        {"wall on one side", {0.f, 0.f, 2.f}, true, false, true, false, Vector3{-1.f, 0.f, 2.f}},
        {"same spot", {0.f, 0.f, 0.f}, false, false, true, false, Vector3{0.f, 0.f, 1.f}},
        {"busy with an order", {0.f, 0.f, 2.f}, false, false, false, false, std::nullopt},
        {"carrying loot, standing", {0.f, 0.f, 2.f}, false, true, false, false, Vector3{1.f, 0.f, 2.f}},
        {"carrying loot, walking", {0.f, 0.f, 2.f}, false, true, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CampCharacterWorld w;
        if (c.wallOnMinusX) Building(w, {-5.f, 0.f, 2.f}, {1.f, 1.f, 1.f});
        engine::GameObject* other = w.Spawn(c.other);
        // The fake answers in place of the character's own view.
        w.world.scene().DestroyNow(*other->GetComponent<CharacterView>());
        auto* fake = other->AddComponent<FakeCampCharacter>();
        fake->looting = c.looting;
        fake->waiting = c.waiting;
        CharacterMovement& pushed = *other->GetComponent<CharacterMovement>();
        // A target 5 units further north keeps the character walking when it is pushed; the other
        // cases are stopped explicitly, so they count as standing.
        if (c.walking) pushed.SetTarget(c.other + Vector3{0.f, 0.f, 5.f}, nullptr, false);
        else pushed.Stop(nullptr, nullptr);

        // Called on the pusher, but it is the owner of the given collider that moves. The result
        // is the place it was sent to, or empty if it was left alone.
        const auto result = w.movement().LitleStepBackNow(other->GetComponent<engine::Collider>());
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result) continue;
        EXPECT_EQ(*result, *c.expected);
        EXPECT_FALSE(pushed.IsStopped());
        // The returned point must already be the pushed character's destination, so the caller has
        // nothing left to start.
        EXPECT_EQ(pushed.ai()->destination(), *c.expected);
    }
}
