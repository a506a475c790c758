/*
 * Plays mouse wheel steps and right-button drags through MousePinch and checks that they reach a
 * UI component as a two-finger pinch. MousePinch puts touches into InputSystem, the world step
 * delivers them as pointer events, and PinchReader on a full-size surface adds up how far the
 * fingers spread. Each frame must run the pinch's own step before the new mouse actions, and then
 * step the world. A case ends by checking the total spread, that no tap was seen and that no
 * finger is left down.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/MousePinch.h"
#include "engine/ui/PointerEventData.h"
#include "tests/engine/ui/UITestScene.h"

using namespace engine;

namespace {

// Reads a pinch the way a camera does: the distance between two fingers at each of their
// moves, the first move of a pinch only as where it starts, until a one-finger move (a hover
// included) starts it afresh. Counts taps too.
struct PinchReader : Component, IPointerMoveHandler, IPointerClickHandler {
    bool first = true;
    float last = 0.f, spread = 0.f;
    int taps = 0;
    void OnPointerMove(PointerEventData&) override {
        if (Input::touchCount() != 2) {
            // Fewer than two fingers ends the pinch, so the next two-finger move is a new start.
            // More than two leaves the flag as it was.
            first = Input::touchCount() < 2 ? true : first;
            return;
        }
        const float now = Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position);
        // The first distance is a baseline and adds nothing. Fingers at 100, then 120, then 110
        // apart give 20 - 10 = 10.
        if (!first) spread += now - last;
        first = false;
        last = now;
    }
    void OnPointerClick(PointerEventData&) override { ++taps; }
};

struct PinchScene : uitest::UIScene {
    PinchReader* reader = nullptr;
    MousePinch pinch;
    // The centre of the 1280 by 720 surface.
    const Vector2 mouse{640.f, 360.f};

    PinchScene() {
        reader = ImageAt("Surface", Rect(0, 0, 1280, 720)).gameObject().AddComponent<PinchReader>();
        // A hover comes first, so the pointer is already over the surface when a pinch begins.
        input().Inject(InputEvent::PointerMove(0, mouse));
        world.Step(2);
    }
    InputSystem& input() { return world.engine().GetSystem<InputSystem>(); }
    // One frame as the window runs it: the pinch's step, then what the mouse did.
    void Frame(const std::function<void()>& events = {}) {
        // The pinch moves on what it started in earlier frames before it hears of new input, so
        // actions from this frame are not advanced twice.
        pinch.StepFrame(input());
        if (events) events();
        world.Step();
    }
    void Wheel(float steps) {
        Frame([&] { pinch.Wheel(input(), mouse, steps); });
    }
    void UntilIdle() {
        // Limited to ten frames: a pinch that does not finish fails the checks that follow instead
        // of hanging the test.
        for (int i = 0; i < 10 && (pinch.wheelActive() || Input::touchCount() > 0); ++i) Frame();
    }
};

} // namespace

TEST(MousePinch, EveryWheelStepAndRightDragSpreadsTheFingersForAReaderThatStartsAtTheFirstMove) {
    const float step = 2.f * MousePinch::kPixelsPerWheelStep;  // both fingers move
    struct Case {
        const char* name;
        std::function<void(PinchScene&)> play;
        // Signed: positive when the fingers end up further apart.
        float spread;
    } cases[] = {
        {"one step up", [](PinchScene& s) { s.Wheel(1.f); s.UntilIdle(); }, step},
        {"one step down", [](PinchScene& s) { s.Wheel(-1.f); s.UntilIdle(); }, -step},
        {"steps one after another, the mouse never moving",
         [](PinchScene& s) {
             for (int i = 0; i < 3; ++i) {
                 s.Wheel(1.f);
                 s.UntilIdle();
             }
         },
         3.f * step},
        {"steps that come while a pinch is under way join it",
         [](PinchScene& s) {
             // The steps add up with their signs: 1 + 2 - 1 = 2.
             s.Wheel(1.f);
             s.Wheel(2.f);
             s.Frame();
             s.Wheel(-1.f);
             s.UntilIdle();
         },
         2.f * step},
        {"a right-drag up spreads by twice its pixels, and a wheel step right after still counts",
         [](PinchScene& s) {
             // The drag covers 5 + 20 = 25 pixels, which both fingers travel, giving 50; the wheel
             // step down then takes one step off.
             s.Frame([&] { s.pinch.RightDown(s.input(), s.mouse); });
             s.Frame([&] { s.pinch.RightDrag(s.input(), 5.f); });  // before the fingers settle
             s.Frame();
             s.Frame([&] { s.pinch.RightDrag(s.input(), 20.f); });
             s.Frame([&] { s.pinch.RightUp(s.input()); });
             s.Wheel(-1.f);
             s.UntilIdle();
         },
         50.f - step},
        {"a right click without a drag", [](PinchScene& s) {
             // The button is held for idle frames but not moved, so the fingers come and go
             // without any spread.
             s.Frame([&] { s.pinch.RightDown(s.input(), s.mouse); });
             s.Frame();
             s.Frame();
             s.Frame([&] { s.pinch.RightUp(s.input()); });
             s.UntilIdle();
         }, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so neither fingers nor the reader's sums carry over.
        PinchScene s;
        c.play(s);
        EXPECT_NEAR(s.reader->spread, c.spread, 1e-3f);
        EXPECT_EQ(s.reader->taps, 0) << "a pinch is never a tap";
        EXPECT_EQ(Input::touchCount(), 0) << "both fingers are lifted";
        EXPECT_FALSE(s.pinch.wheelActive());
        EXPECT_FALSE(s.pinch.rightHeld());
    }
}
