/*
 * Drives input and contact relays through an engine world and checks which methods or subscribers
 * they reach, in what order and, for taps and swipes, on which frame. RelayScene injects a press
 * and a release, steps the world, and reads back the calls that RelayTarget stored with their
 * times. The contact test moves a body through a trigger zone, then calls the relay's handlers
 * directly for the cases that pass doesn't cover. The dispatcher tests need no input: their
 * Listener components write into one shared list, so the order across listeners can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/BaseTapEventsSender.h"
#include "core/Contact2DMessages.h"
#include "core/CustomEventDispatcher.h"
#include "core/ShortLongTapsSender.h"
#include "core/SwipeSender.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using engine::GameObject;
using engine::InputEvent;
using engine::Vector2;
using testsupport::TestWorld;

namespace {

constexpr double kDt = TestWorld::kDt;

// What the relays' target heard, and when (in frames after the press).
struct Call {
    std::string what;
    // Engine time in seconds; RelayScene::Timeline turns it into frames after the press. The
    // contact handlers store 0, because their test compares order and not time.
    double time = 0.0;
};

// The object the relays call by name.
class RelayTarget : public engine::Component {
public:
    std::vector<Call> calls;
    void OnTap(bool longTap) { calls.push_back({longTap ? "long" : "short", engine::Time::time()}); }
    void OnSwipe(Vector2 delta) {
        lastSwipe = delta;
        calls.push_back({"swipe", engine::Time::time()});
    }
    void OnEnterAny(engine::Ref<GameObject> other) { calls.push_back({"any:" + other->GetName(), 0}); }
    void OnEnter(engine::Ref<GameObject> other) { calls.push_back({"enter:" + other->GetName(), 0}); }
    void OnExit(engine::Ref<GameObject> other) { calls.push_back({"exit:" + other->GetName(), 0}); }
    void OnHit(engine::Ref<GameObject> other) { calls.push_back({"hit:" + other->GetName(), 0}); }
    // A relay holds its target method as a string, so each handler is registered here under the
    // exact name that a test puts in targetFunc or a targetMessage field.
    void Reflect(engine::Fields& f) override {
        f.Method("OnTap", &RelayTarget::OnTap);
        f.Method("OnSwipe", &RelayTarget::OnSwipe);
        f.Method("OnEnterAny", &RelayTarget::OnEnterAny);
        f.Method("OnEnter", &RelayTarget::OnEnter);
        f.Method("OnExit", &RelayTarget::OnExit);
        f.Method("OnHit", &RelayTarget::OnHit);
    }
    // Holds the latest vector alone, so a test that expects several swipes has to count them
    // through calls.
    Vector2 lastSwipe;
};

// A full-screen pad (1280x720 at scale 1) carrying the relay under test, a target for its calls,
// and a pointer script fed through the input system one fixed frame at a time.
struct RelayScene {
    TestWorld world;
    GameObject* pad = nullptr;
    RelayTarget* target = nullptr;
    double pressTime = 0.0;

    // Builds what a pointer event needs to reach the pad: a canvas with a raycaster, and an Image
    // as the graphic to hit. The test adds the relay itself afterwards.
    RelayScene() {
        auto& canvas = engine::CreateUIObject(world.scene(), "Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::GraphicRaycaster>();
        pad = &engine::CreateUIObject(world.scene(), "Pad", &canvas);
        auto& rect = static_cast<engine::RectTransform&>(pad->transform());
        // Anchors at opposite corners with a zero size delta make the pad exactly as large as its
        // canvas.
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        pad->AddComponent<engine::Image>();
        target = world.CreateWith<RelayTarget>("Target").gameObject().GetComponent<RelayTarget>();
        engine::EventSystem::Get();
        world.Step();
    }
    engine::InputSystem& input() { return world.engine().GetSystem<engine::InputSystem>(); }

    // Presses at `from`, releases at `to` `holdFrames` frames later, then runs `afterFrames` more.
    void Gesture(Vector2 from, Vector2 to, int holdFrames, int afterFrames = 64) {
        input().Inject(InputEvent::PointerDown(0, from));
        world.Step();
        // The step above handled the press, so this is frame 0 of the timeline.
        pressTime = engine::Time::time();
        // One frame fewer than holdFrames, since the release is handled in the first frame of the
        // next step: with 10, nine frames pass here and the tenth sees the release. Both frame
        // counts must be at least 1 for the timeline to hold.
        world.Step(holdFrames - 1);
        input().Inject(InputEvent::PointerUp(0, to));
        world.Step(afterFrames);
    }
    // When each call came, in frames after the press.
    std::vector<std::pair<std::string, int>> Timeline() const {
        std::vector<std::pair<std::string, int>> out;
        // Rounds to the nearest frame, because a cast alone would lose a frame if the quotient
        // fell just below a whole number. A call 0.40625 s after the press gives 0.40625 * 64 =
        // 26.
        for (const Call& c : target->calls) out.emplace_back(c.what, static_cast<int>(std::lround((c.time - pressTime) / kDt)));
        return out;
    }
};

using Timeline = std::vector<std::pair<std::string, int>>;

} // namespace

// At 1/64 s a frame: 10 frames is 0.156 s, 12 is 0.1875 s, 13 is 0.203 s, 26 is 0.406 s.
TEST(ShortLongTapsSender, ShortTapsAndLongPressesFollowTheirTimes) {
    struct Case {
        const char* name;
        int holdFrames;
        // The long call is expected at frame 26 because 25 frames make 0.390625 s, still short of
        // 0.4 s. A release from frame 13 to 25 falls between the two limits and sends nothing.
        Timeline expected;
    } cases[] = {
        {"a 0.15 s tap sends false once, at the release", 10, {{"short", 10}}},
        {"just under 0.2 s is still a short tap", 12, {{"short", 12}}},
        {"just over 0.2 s sends nothing", 13, {}},
        {"released before the long time sends nothing", 25, {}},
        {"held 0.5 s sends true once, at 0.4 s, and the release nothing", 32, {{"long", 26}}},
        {"held 1 s still sends true only once", 64, {{"long", 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayScene s;
        auto* relay = s.pad->AddComponent<game::ShortLongTapsSender>();
        relay->targetObj = &s.target->gameObject();
        relay->targetFunc = "OnTap";
        // The default 64 frames after the release add a second in which a late or repeated call
        // would show up.
        s.Gesture({300, 300}, {300, 300}, c.holdFrames);
        EXPECT_EQ(s.Timeline(), c.expected);
        // The timer holds the moment of the press rather than a running count, and neither the
        // release nor a sent call changes it.
        EXPECT_DOUBLE_EQ(relay->timer, s.pressTime);
    }
}

// Leaves out one half of the address at a time: the first pass sets a method name without a
// target, the second a target without a name. Short and long presses both have to cope with the
// gap.
TEST(ShortLongTapsSender, WithoutATargetOrMethodNothingIsSent) {
    for (bool withTarget : {false, true}) {
        RelayScene s;
        auto* relay = s.pad->AddComponent<game::ShortLongTapsSender>();
        if (withTarget) relay->targetObj = &s.target->gameObject();
        else relay->targetFunc = "OnTap";
        s.Gesture({300, 300}, {300, 300}, 5);   // short
        s.Gesture({300, 300}, {300, 300}, 40);  // long
        EXPECT_TRUE(s.target->calls.empty());
    }
}

// The screen is 1280 pixels wide: 128 px is exactly 0.1 screen widths, 140.8 px is 0.11.
TEST(SwipeSender, SwipesLongerThanATenthWithinTheTimeLimitSendTheirVectorLater) {
    struct Case {
        const char* name;
        // In pixels from press to release. In the diagonal case each part is 96 / 1280 = 0.075,
        // below the limit, but the length is about 0.106, so the swipe counts.
        Vector2 move;
        int holdFrames;
        std::optional<Vector2> sent;  // the vector sent, 4 frames (0.05 s) after the release
    } cases[] = {
        {"exactly 0.1 screen widths sends nothing", {128, 0}, 10, std::nullopt},
        {"0.11 within 0.39 s sends the vector", {140.8f, 0}, 25, Vector2(0.11f, 0)},
        {"the same swipe released after 0.4 s sends nothing", {140.8f, 0}, 26, std::nullopt},
        {"both axes are divided by the width", {0, -360}, 5, Vector2(0, -0.28125f)},
        {"a short diagonal is measured by its length", {-96, 96}, 5, Vector2(-0.075f, 0.075f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayScene s;
        auto* relay = s.pad->AddComponent<game::SwipeSender>();
        relay->targetObj = &s.target->gameObject();
        relay->targetFunc = "OnSwipe";
        const Vector2 from(400, 400);
        s.Gesture(from, from + c.move, c.holdFrames);
        if (!c.sent) {
            EXPECT_TRUE(s.target->calls.empty());
            continue;
        }
        // Three frames make 0.046875 s, just short of the 0.05 s delay, so the send falls on the
        // fourth. Comparing the whole timeline also shows that the swipe was sent once.
        EXPECT_EQ(s.Timeline(), (Timeline{{"swipe", c.holdFrames + 4}}));
        EXPECT_NEAR(s.target->lastSwipe.x, c.sent->x, 1e-6f);
        EXPECT_NEAR(s.target->lastSwipe.y, c.sent->y, 1e-6f);
        // The press position is kept in pixels, unlike the vector that is sent.
        EXPECT_EQ(relay->deltaStart, from);
    }
}

TEST(SwipeSender, EachQualifyingReleaseSendsTheVectorStoredWhenTheSendRuns) {
    RelayScene s;
    auto* relay = s.pad->AddComponent<game::SwipeSender>();
    relay->targetObj = &s.target->gameObject();
    relay->targetFunc = "OnSwipe";
    // Two quick swipes whose sends are both pending: both carry the second swipe's vector.
    s.Gesture({400, 400}, {600, 400}, 1, 1);
    // Counting the first press as frame 0, the releases fall on frames 1 and 3 and the sends on 5
    // and 7. The second release has thus replaced the stored vector before the first send runs.
    s.Gesture({400, 400}, {400, 700}, 1, 10);
    ASSERT_EQ(s.target->calls.size(), 2u);
    EXPECT_NEAR(s.target->lastSwipe.y, 300.f / 1280.f, 1e-6f);
    // The first swipe had x = 200 / 1280 = 0.15625; zero here shows that the second replaced it
    // instead of adding to it.
    EXPECT_NEAR(relay->delta.x, 0.f, 1e-6f);
}

TEST(BaseTapEventsSender, RaisesDownMoveAndUpWithThePointerEvent) {
    RelayScene s;
    auto* relay = s.pad->AddComponent<game::BaseTapEventsSender>();
    std::vector<std::string> heard;
    auto note = [&](const char* what) {
        // The label is captured by value because it is a parameter of the outer lambda, gone by
        // the time the handler runs. The list is captured by reference so that the three handlers
        // fill the same one.
        return [&heard, what](const engine::PointerEventData& d) {
            heard.push_back(std::string(what) + " " + std::to_string(static_cast<int>(d.position.x)) + "," +
                            std::to_string(static_cast<int>(d.position.y)));
        };
    };
    engine::Disposable down = relay->OnPointerDownEvent.Subscribe(note("down"));
    engine::Disposable move = relay->OnPointerMoveEvent.Subscribe(note("move"));
    engine::Disposable up = relay->OnPointerUpEvent.Subscribe(note("up"));
    s.input().Inject(InputEvent::PointerDown(0, {100, 200}));
    s.world.Step();
    s.input().Inject(InputEvent::PointerMove(0, {150, 220}));
    s.world.Step();
    s.input().Inject(InputEvent::PointerUp(0, {150, 220}));
    s.world.Step();
    EXPECT_EQ(heard, (std::vector<std::string>{"down 100,200", "move 150,220", "up 150,220"}));
}

TEST(Contact2DMessages, TriggerContactsCallTheirMethodsWithTheOtherObject) {
    TestWorld world;
    world.engine().GetSystem<engine::PhysicsWorld>();
    auto& target = world.CreateWith<RelayTarget>("Target");
    auto& zone = world.Create("Zone");
    // As a trigger, the zone reports the stone as entering and leaving rather than colliding, so
    // OnHit stays silent during the simulated pass.
    zone.AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* relay = zone.AddComponent<game::Contact2DMessages>();
    relay->targetObj = &target.gameObject();
    relay->targetMessage = "OnEnterAny";
    relay->targetMessageTriggerEnter = "OnEnter";
    relay->targetMessageTriggerExit = "OnExit";
    relay->targetMessageCollisionEnter = "OnHit";

    auto& stone = world.Create("Stone");
    stone.transform().SetPosition({-3, 0, 0});
    stone.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    auto* body = stone.AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetVelocity({4, 0, 0});  // through the zone and out within 2 s
    world.StepSeconds(2.0);
    std::vector<std::string> heard;
    for (const Call& c : target.calls) heard.push_back(c.what);
    // Entering gives two calls, the general one before the specific one; leaving gives the exit
    // call without a second general one.
    EXPECT_EQ(heard, (std::vector<std::string>{"any:Stone", "enter:Stone", "exit:Stone"}));

    target.calls.clear();
    // From here the handlers are called by hand. The collision gives "hit" with no general call,
    // and the trigger entry gives "any" alone because its own method name is empty.
    relay->OnCollisionEnter(*stone.GetComponent<engine::Collider>());
    relay->targetMessageTriggerEnter.clear();  // an empty name is skipped
    relay->OnTriggerEnter(*stone.GetComponent<engine::Collider>());
    relay->targetObj.Reset();  // no target: nothing at all
    relay->OnTriggerExit(*stone.GetComponent<engine::Collider>());
    heard.clear();
    for (const Call& c : target.calls) heard.push_back(c.what);
    EXPECT_EQ(heard, (std::vector<std::string>{"hit:Stone", "any:Stone"}));
}

namespace {

// Writes "Name:event" and can change the dispatcher's list while it hears an event.
class Listener : public engine::Component, public game::ICustomEventListener {
public:
    // Must be set before the first event, since OnEvent writes through it without a check.
    std::vector<std::string>* heard = nullptr;
    std::function<void()> onHear;
    bool throws = false;
    void OnEvent(engine::Object* sender, const std::string& evName, const std::any& args) override {
        // The payload has to be an int: std::any_cast<int> throws std::bad_any_cast for another
        // type. Writing comes before the hook and the throw, so a listener that fails still
        // appears in the list.
        heard->push_back(gameObject().GetName() + ":" + evName + ":" + (sender ? sender->GetName() : "none") + ":" +
                         std::to_string(std::any_cast<int>(args)));
        if (onHear) onHear();
        if (throws) throw std::runtime_error("listener failed");
    }
};

} // namespace

TEST(CustomEventDispatcher, DispatchesToACopyOfTheListInOrder) {
    TestWorld world;
    auto& dispatcher = world.CreateWith<game::CustomEventDispatcher>("Dispatcher");
    std::vector<std::string> heard;
    auto make = [&](const char* name) {
        auto& l = world.CreateWith<Listener>(name);
        l.heard = &heard;
        return &l;
    };
    Listener* a = make("A");
    Listener* b = make("B");
    Listener* c = make("C");
    dispatcher.AddEventListener(a);
    dispatcher.AddEventListener(b);
    dispatcher.AddEventListener(a);  // duplicates are allowed
    // During the dispatch B removes itself and adds C: both count from the next dispatch.
    b->onHear = [&] {
        dispatcher.RemoveEventListener(b);
        dispatcher.AddEventListener(c);
        b->onHear = nullptr;
    };
    // The list is A, B, A when the dispatch starts. B's hook turns it into A, A, C, yet the copy
    // still reaches the second A and does not reach C.
    dispatcher.SendEvent(&dispatcher, "Open", 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:Open:Dispatcher:1", "B:Open:Dispatcher:1", "A:Open:Dispatcher:1"}));

    heard.clear();
    dispatcher.RemoveEventListener(a);  // the first of the two
    dispatcher.SendEvent(nullptr, "Close", 2);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:Close:none:2", "C:Close:none:2"}));

    // A destroyed listener is skipped.
    heard.clear();
    // C is still in the dispatcher's list at this point; the test destroys its object without
    // removing the listener first.
    world.scene().DestroyNow(c->gameObject());
    dispatcher.SendEvent(nullptr, "Again", 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"A:Again:none:3"}));
}

TEST(CustomEventDispatcher, AListenerThatThrowsEndsTheDispatchAndTheSenderSeesIt) {
    TestWorld world;
    auto& dispatcher = world.CreateWith<game::CustomEventDispatcher>("Dispatcher");
    std::vector<std::string> heard;
    auto& first = world.CreateWith<Listener>("First");
    auto& second = world.CreateWith<Listener>("Second");
    first.heard = second.heard = &heard;
    first.throws = true;
    dispatcher.AddEventListener(&first);
    dispatcher.AddEventListener(&second);
    EXPECT_THROW(dispatcher.SendEvent(nullptr, "Boom", 0), std::runtime_error);
    // First wrote its line before throwing; Second comes later in the list and does not hear the
    // event.
    EXPECT_EQ(heard, (std::vector<std::string>{"First:Boom:none:0"}));
}
