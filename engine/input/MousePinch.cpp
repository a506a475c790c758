/*
 * Turns right-button drags and wheel steps into events for two made-up fingers on either side of
 * the pointer. The button and wheel calls mostly record a phase and a pending spread; StepFrame
 * then moves one phase on per frame and injects the finger events. Both gestures share _centre and
 * _halfSpan, so neither may start while the other is running.
 */
#include "engine/input/MousePinch.h"

#include <algorithm>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// The settling move: a pixel more between the fingers.
constexpr float kSettleHalfSpan = 0.5f;
} // namespace

// Resets the span, so a pinch starts 200 pixels wide however the last one ended. At x = 200 the
// hover lands on 200.25 for one pinch and 199.75 for the next.
void MousePinch::Start(InputSystem& input, Vector2 at) {
    _centre = at;
    _halfSpan = kStartHalfSpan;
    input.Inject(InputEvent::PointerMove(0, at + Vector2(_hoverNudge, 0.f)));
    _hoverNudge = -_hoverNudge;
}

// Sends one event per finger at the same height. With the centre at x = 300 and a half-span of
// 100, the fingers are at 200 and 400.
void MousePinch::Fingers(InputSystem& input, int type) const {
    const Vector2 offset(_halfSpan, 0.f);
    const int ids[2] = {kFingerA, kFingerB};
    const Vector2 at[2] = {_centre - offset, _centre + offset};
    for (int i = 0; i < 2; ++i) {
        InputEvent e;
        e.type = static_cast<InputEventType>(type);
        e.pointerId = ids[i];
        e.position = at[i];
        input.Inject(e);
    }
}

// --- the right button ---------------------------------------------------------------------------

void MousePinch::RightDown(InputSystem& input, Vector2 at) {
    if (rightHeld() || wheelActive()) return;
    Start(input, at);
    _right = RightPhase::Down;
    _rightSpread = 0.f;
}

void MousePinch::RightDrag(InputSystem& input, float pixelsUp) {
    if (_right == RightPhase::Held) {
        // The floor keeps the fingers from meeting or crossing: a half-span of 15 dragged by -20
        // stops at 10 instead of reaching -5.
        _halfSpan = std::max(kMinHalfSpan, _halfSpan + pixelsUp);
        Fingers(input, static_cast<int>(InputEventType::PointerMove));
    } else if (rightHeld()) {
        _rightSpread += pixelsUp;  // spread once the fingers are down and settled
    }
}

void MousePinch::RightUp(InputSystem& input) {
    if (!rightHeld()) return;
    // In the Down phase StepFrame has not put the fingers down yet, so there is nothing to cancel.
    if (_right != RightPhase::Down) Fingers(input, static_cast<int>(InputEventType::PointerCancel));
    _right = RightPhase::None;
}

// --- the wheel ----------------------------------------------------------------------------------

void MousePinch::Wheel(InputSystem& input, Vector2 at, float steps) {
    if (rightHeld()) return;
    // Steps that arrive during a running pinch only add to the spread; its centre stays where the
    // first step was made.
    if (_wheel == WheelPhase::None) {
        Start(input, at);
        _wheel = WheelPhase::Down;
    }
    _wheelSpread += steps * kPixelsPerWheelStep;
}

// --- frames -------------------------------------------------------------------------------------

void MousePinch::StepFrame(InputSystem& input) {
    const int move = static_cast<int>(InputEventType::PointerMove);
    // One step a frame, so each phase of the fingers is seen in a frame of its own.
    switch (_right) {
    case RightPhase::None: break;
    case RightPhase::Down:
        Fingers(input, static_cast<int>(InputEventType::PointerDown));
        _right = RightPhase::Settle;
        return;
    case RightPhase::Settle:
        // The distance goes from 200 to 201 pixels, enough to count as a move.
        _halfSpan += kSettleHalfSpan;
        Fingers(input, move);
        _right = RightPhase::Held;
        return;
    case RightPhase::Held:
        if (_rightSpread != 0.f) {
            _halfSpan = std::max(kMinHalfSpan, _halfSpan + _rightSpread);
            _rightSpread = 0.f;
            Fingers(input, move);
        }
        // Returning here keeps the wheel's phases from running while the right button has the
        // fingers.
        return;
    }

    switch (_wheel) {
    case WheelPhase::None: break;
    case WheelPhase::Down:
        Fingers(input, static_cast<int>(InputEventType::PointerDown));
        _wheel = WheelPhase::Settle;
        break;
    case WheelPhase::Settle:
        _halfSpan += kSettleHalfSpan;
        Fingers(input, move);
        _wheel = WheelPhase::Spread;
        break;
    case WheelPhase::Spread:
        if (_wheelSpread != 0.f) {  // the steps so far; more may come meanwhile: keep pinching
            _halfSpan = std::max(kMinHalfSpan, _halfSpan + _wheelSpread);
            _wheelSpread = 0.f;
            Fingers(input, move);
        } else {
            // The first frame with no new steps lifts the fingers, and the next wheel step starts
            // a new pinch.
            Fingers(input, static_cast<int>(InputEventType::PointerCancel));
            _wheel = WheelPhase::None;
        }
        break;
    }
}

} // namespace engine
