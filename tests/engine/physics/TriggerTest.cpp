#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/ITriggerListener.h"

using namespace engine;
using physicstest::PhysicsWorldFixture;

namespace {

// Writes "Enter:Other", "Stay:Other", "Exit:Other" into a journal shared by the test, prefixed
// with the listener's object so both sides of a pair can be told apart.
struct TriggerJournal : Component, ITriggerListener {
    explicit TriggerJournal(std::vector<std::string>* journal_) : journal(journal_) {}
    std::vector<std::string>* journal;
    bool logStays = false;
    void Write(const char* what, Collider& other) {
        journal->push_back(gameObject().GetName() + " " + what + " " + other.gameObject().GetName());
    }
    void OnTriggerEnter(Collider& other) override { Write("Enter", other); }
    void OnTriggerStay(Collider& other) override {
        if (logStays) Write("Stay", other);
    }
    void OnTriggerExit(Collider& other) override { Write("Exit", other); }
};

struct TriggerScene : PhysicsWorldFixture {
    std::vector<std::string> journal;
    TriggerJournal& Listen(GameObject& o) { return *o.AddComponent<TriggerJournal>(&journal); }
    Rigidbody& Body(GameObject& o, Vector3 velocity = {}) {
        auto* b = o.AddComponent<Rigidbody>();
        b->SetIsKinematic(true);
        b->SetVelocity(velocity);
        return *b;
    }
    std::vector<std::string> Take() {
        auto out = journal;
        journal.clear();
        return out;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(Triggers, AMovingBodyEntersStaysAndExitsOnce) {
    TriggerScene s;
    auto& zone = s.Box("Zone", {0, 0, 0}, {1, 1, 1}, 0, true);
    auto& mover = s.Sphere("Mover", {-3, 0, 0}, 0.5f);
    s.Body(mover.gameObject(), {2, 0, 0});   // touches the zone from x = -1 to x = 1: t in [1, 2] s
    s.Listen(zone.gameObject()).logStays = true;
    s.Listen(mover.gameObject());
    int stays = 0;
    double enteredAt = -1, exitedAt = -1;
    for (int frame = 0; frame < 64 * 3; ++frame) {
        s.Step();
        for (auto& line : s.Take()) {
            if (line == "Zone Stay Mover") ++stays;
            else if (line == "Zone Enter Mover") enteredAt = s.engine().time().fixedTime;
            else if (line == "Zone Exit Mover") exitedAt = s.engine().time().fixedTime;
            else if (line != "Mover Enter Zone" && line != "Mover Exit Zone") ADD_FAILURE() << line;
        }
    }
    EXPECT_NEAR(enteredAt, 1.0, 0.021);
    EXPECT_NEAR(exitedAt, 2.02, 0.021);
    EXPECT_GE(stays, 49);
    EXPECT_NEAR(mover.transform().position().x, 3.f, 1e-3f);  // 2 m/s for 3 s from -3
    EXPECT_EQ(s.physics().contactCount(), 0u);
}

TEST(Triggers, BothSidesHearEachEventMoverSideFirstByInstanceId) {
    TriggerScene s;
    auto& mover = s.Sphere("Mover", {0, 0, 0}, 0.5f, 0, true);
    s.Body(mover.gameObject());
    auto& zone = s.Box("Zone", {0, 0, 0}, {1, 1, 1});
    s.Listen(zone.gameObject());
    s.Listen(mover.gameObject());
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Mover Enter Zone", "Zone Enter Mover"}));
}

TEST(Triggers, OnlyPairsWithABodyAndATriggerReport) {
    TriggerScene s;
    const struct {
        const char* name;
        bool triggerA, bodyA, triggerB, bodyB;
        bool reports;
    } cases[] = {
        {"trigger and body on one side", true, true, false, false, true},
        {"trigger on one side, body on the other", true, false, false, true, true},
        {"two static triggers", true, false, true, false, false},
        {"two bodies, no trigger", false, true, false, true, false},
        {"two bodies, both triggers", true, true, true, true, true},
    };
    float x = 0.f;
    for (const auto& c : cases) {
        auto& a = s.Sphere(std::string(c.name) + " A", {x, 0, 0}, 0.5f, 0, c.triggerA);
        auto& b = s.Sphere(std::string(c.name) + " B", {x + 0.5f, 0, 0}, 0.5f, 0, c.triggerB);
        if (c.bodyA) s.Body(a.gameObject());
        if (c.bodyB) s.Body(b.gameObject());
        s.Listen(a.gameObject());
        x += 10.f;
    }
    s.FixedStep();
    const auto lines = s.Take();
    for (const auto& c : cases) {
        const std::string expected = std::string(c.name) + " A Enter " + c.name + " B";
        const bool reported = std::find(lines.begin(), lines.end(), expected) != lines.end();
        EXPECT_EQ(reported, c.reports) << c.name;
    }
}

TEST(Triggers, ExitComesOnceWhenAColliderIsDisabledOrDestroyed) {
    TriggerScene s;
    auto& zone = s.Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    s.Listen(zone.gameObject());
    auto& a = s.Sphere("A", {0, 0, 0}, 0.5f);
    auto& b = s.Sphere("B", {1, 0, 0}, 0.5f);
    auto& c = s.Sphere("C", {-1, 0, 0}, 0.5f);
    for (auto* o : {&a.gameObject(), &b.gameObject(), &c.gameObject()}) s.Body(*o);
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Zone Enter A", "Zone Enter B", "Zone Enter C"}));

    a.SetEnabled(false);  // at once, while A can still be named
    EXPECT_EQ(s.Take(), (Lines{"Zone Exit A"}));
    s.scene().Destroy(b.gameObject());  // at the end of this frame
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Zone Exit B"}));
    s.scene().DestroyNow(c.gameObject());
    EXPECT_EQ(s.Take(), (Lines{"Zone Exit C"}));
    s.FixedStep(3);
    EXPECT_EQ(s.Take(), Lines{});

    a.SetEnabled(true);
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Zone Enter A"}));
    // Losing the body ends the pair at the next step: no body, no trigger contact.
    s.scene().DestroyNow(*a.gameObject().GetComponent<Rigidbody>());
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Zone Exit A"}));
}

TEST(Triggers, ADestroyedListenerSideHearsNothingButTheOtherSideHearsTheExit) {
    TriggerScene s;
    auto& zone = s.Box("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    auto& mover = s.Sphere("Mover", {0, 0, 0}, 0.5f);
    s.Body(mover.gameObject());
    s.Listen(zone.gameObject());
    s.Listen(mover.gameObject());
    s.FixedStep();
    s.Take();
    s.scene().DestroyNow(zone.gameObject());
    EXPECT_EQ(s.Take(), (Lines{"Mover Exit Zone"}));  // the zone's own listener went with it
    s.FixedStep();
    EXPECT_EQ(s.physics().contactCount(), 0u);
}

// Listeners of different classes beside components that hear nothing: each hears once, on the
// first object and on another of the same make (whose classes the world has met before), while a
// switched-off one and one destroyed this frame hear nothing.
TEST(Triggers, EveryLiveListenerOfAnObjectHearsWhateverStandsBesideIt) {
    struct Deaf : Component {};
    struct LoudJournal : TriggerJournal {
        using TriggerJournal::TriggerJournal;
    };
    TriggerScene s;
    auto& mover = s.Sphere("Mover", {0, 0, 0}, 0.5f);
    s.Body(mover.gameObject());
    for (const char* name : {"Zone", "Gate"}) {
        GameObject& o = s.Box(name, {0, 0, 0}, {4, 4, 4}, 0, true).gameObject();
        o.AddComponent<Deaf>();
        s.Listen(o);
        o.AddComponent<Deaf>();
        o.AddComponent<LoudJournal>(&s.journal);
        s.Listen(o).SetEnabled(false);
        s.scene().Destroy(s.Listen(o));
    }
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Zone Enter Mover", "Zone Enter Mover", "Gate Enter Mover", "Gate Enter Mover"}));
}

TEST(Triggers, ChildCollidersReportToTheirBodysObjectToo) {
    TriggerScene s;
    auto& projectile = s.Place("Projectile", {0, 0, 0});
    s.Body(projectile);
    s.Listen(projectile);
    auto& tip = s.Create("Tip", &projectile);
    tip.AddComponent<SphereCollider>()->SetIsTrigger(true);
    s.Box("Target", {0.5f, 0, 0}, {1, 1, 1});
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"Projectile Enter Target"}));
}

TEST(Triggers, CallbacksComeInInstanceIdOrderWhereverTheCollidersAre) {
    TriggerScene s;
    // Tiles spread over the grid in a scrambled order of positions; the body covers them all.
    const float xs[] = {3.f, -2.f, 0.f, 4.f, -4.f, 1.f, -1.f, 2.f};
    for (int i = 0; i < 8; ++i) s.Box("Tile" + std::to_string(i), {xs[i], 0, xs[(i + 3) % 8]}, {0.5f, 0.5f, 0.5f});
    auto& body = s.Box("Sweeper", {0, 0, 0}, {10, 1, 10}, 0, true);
    s.Body(body.gameObject());
    s.Listen(body.gameObject());
    s.FixedStep();
    Lines expected;
    for (int i = 0; i < 8; ++i) expected.push_back("Sweeper Enter Tile" + std::to_string(i));
    EXPECT_EQ(s.Take(), expected);
}

TEST(Triggers, TheStaticGridFindsExactlyTheTileUnderTheBody) {
    TriggerScene s;
    // 20 x 20 tiles with gaps, as on the adventure map; a small trigger body visits some of them.
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z)
            s.Box("Tile " + std::to_string(x) + "," + std::to_string(z), {float(x), 0, float(z)}, {0.9f, 0.2f, 0.9f});
    auto& probe = s.Sphere("Probe", {-10, 0, -10}, 0.3f, 0, true);
    auto& body = s.Body(probe.gameObject());
    s.Listen(probe.gameObject());
    s.FixedStep();
    EXPECT_EQ(s.Take(), Lines{});
    const int rebuilds = s.physics().gridRebuildCount();
    const struct {
        Vector3 at;
        const char* tile;
    } visits[] = {{{0, 0, 0}, "Tile 0,0"}, {{19, 0, 19}, "Tile 19,19"}, {{7, 0.1f, 12}, "Tile 7,12"}, {{13, 0, 2}, "Tile 13,2"}};
    for (const auto& v : visits) {
        body.MovePosition(v.at);
        s.FixedStep(2);
        Lines enters;
        for (auto& line : s.Take()) {
            if (line.find(" Enter ") != std::string::npos) enters.push_back(line);
        }
        EXPECT_EQ(enters, (Lines{std::string("Probe Enter ") + v.tile}));
    }
    EXPECT_EQ(s.physics().gridRebuildCount(), rebuilds);  // moving bodies never rebuild it

    // Moving a static collider does, and the body then finds it where it went.
    auto* tile = s.scene().Find("Tile 0,0");
    tile->transform().SetPosition({13, 0, 2.3f});
    s.FixedStep();
    EXPECT_EQ(s.physics().gridRebuildCount(), rebuilds + 1);
    EXPECT_EQ(s.Take(), (Lines{"Probe Enter Tile 0,0"}));
}

namespace {
// Destroys whatever enters it, as a wall does with arrows.
struct Shredder : Component, ITriggerListener {
    void OnTriggerEnter(Collider& other) override { scene().DestroyNow(other.gameObject()); }
};
} // namespace

TEST(Triggers, AListenerMayDestroyTheOtherColliderInItsCallback) {
    TriggerScene s;
    auto& wall = s.Box("Wall", {0, 0, 0}, {1, 1, 1}, 0, true);
    wall.gameObject().AddComponent<Shredder>();
    s.Listen(wall.gameObject());
    auto& zone = s.Box("Zone", {0.6f, 0, 0}, {1, 1, 1}, 0, true);  // created after the wall: later pair
    s.Listen(zone.gameObject());
    auto& arrow = s.Sphere("Arrow", {0.3f, 0, 0}, 0.2f);
    s.Body(arrow.gameObject());
    s.FixedStep();
    // The wall's pair comes first; the arrow dies in it, so the zone never sees it enter, and
    // the wall's other listener still hears the enter before the exit.
    EXPECT_EQ(s.Take(), (Lines{"Wall Enter Arrow", "Wall Exit Arrow"}));
    s.FixedStep(2);
    EXPECT_EQ(s.Take(), Lines{});
    EXPECT_EQ(s.physics().contactCount(), 0u);
}

TEST(Triggers, ASceneLoadEndsContactsQuietlyButSurvivorsKeepTheirs) {
    TriggerScene s;
    auto& keep = s.Box("KeepZone", {0, 0, 0}, {2, 2, 2}, 0, true);
    keep.gameObject().surviveSceneLoad = true;
    s.Listen(keep.gameObject());
    auto& keeper = s.Sphere("Keeper", {0, 0, 0}, 0.5f);
    keeper.gameObject().surviveSceneLoad = true;
    s.Body(keeper.gameObject());
    auto& local = s.Sphere("Local", {0.5f, 0, 0}, 0.5f);
    s.Body(local.gameObject());
    s.FixedStep();
    EXPECT_EQ(s.Take(), (Lines{"KeepZone Enter Keeper", "KeepZone Enter Local"}));
    s.engine().CreateEmptyScene("Next");
    s.FixedStep(2);
    EXPECT_EQ(s.Take(), Lines{});  // no exit for the unloaded one, no second enter for the survivor
    EXPECT_EQ(s.physics().contactCount(), 1u);
}

TEST(Rigidbody, MovesByVelocityInTheFixedStep) {
    PhysicsWorldFixture w;
    auto& o = w.Place("Body", {0, 5, 0});
    auto* body = o.AddComponent<Rigidbody>();
    EXPECT_FALSE(body->useGravity());
    body->SetIsKinematic(true);
    body->SetVelocity({1, 0, -2});
    body->SetAngularVelocity({0, Mathf::PI / 2.f, 0});  // a quarter turn a second
    w.StepSeconds(1.0);                                  // exactly 50 fixed steps
    EXPECT_EQ(o.transform().position(), Vector3(1, 5, -2));
    EXPECT_NEAR(Quaternion::Angle(o.transform().rotation(), Quaternion::Euler(0, 90, 0)), 0.f, 0.05f);

    body->MovePosition({10, 0, 0});
    w.Step();  // 1/64 s holds no fixed step: nothing yet
    EXPECT_EQ(o.transform().position(), Vector3(1, 5, -2));
    w.Step();
    EXPECT_EQ(o.transform().position(), Vector3(10, 0, 0));  // teleported, then velocity resumes
    w.StepSeconds(0.5);
    EXPECT_NEAR(o.transform().position().x, 10.5f, 0.03f);

    // Gravity pulls only bodies that ask for it and are not kinematic.
    body->SetVelocity({});
    body->SetAngularVelocity({});
    body->SetUseGravity(true);
    w.StepSeconds(1.0);
    EXPECT_NEAR(o.transform().position().y, 0.f, 1e-4f);
    body->SetIsKinematic(false);
    w.StepSeconds(1.0);
    EXPECT_NEAR(body->velocity().y, -9.81f, 1e-3f);
    EXPECT_LT(o.transform().position().y, -4.5f);
}
