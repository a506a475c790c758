#pragma once
#include "engine/math/Vector.h"

namespace engine {

class InputSystem;

// The two fingers a mouse pinches with on a desktop, either side of the pointer: held down, the
// right button spreads them as it is dragged up and closes them as it is dragged down; each
// wheel step up spreads them by kPixelsPerWheelStep a side, each step down closes them.
//
// A pinch reader takes a pinch's first move only as its starting distance and keeps comparing
// with the last distance until a one-finger move, so every pinch here begins the same way: a
// hover move of the mouse (the one-finger move that starts any reader afresh), the fingers
// down a frame later, then a settling move of one pixel (the starting distance); only then do
// the fingers spread. So a single wheel step zooms, and every step counts the same. The fingers
// are lifted as cancelled, never released, so a pinch is never taken for a tap.
class MousePinch {
public:
    static constexpr int kFingerA = 1, kFingerB = 2;
    static constexpr float kStartHalfSpan = 100.f;
    static constexpr float kPixelsPerWheelStep = 15.f;
    static constexpr float kMinHalfSpan = 10.f;

    // the right button, with the pointer where it is
    void RightDown(InputSystem& input, Vector2 at);
    // The pointer moved by that many pixels up (down when negative) while the button is held.
    void RightDrag(InputSystem& input, float pixelsUp);
    void RightUp(InputSystem& input);
    bool rightHeld() const { return _right != RightPhase::None; }

    // the wheel at the pointer: steps up (positive) spread the fingers
    void Wheel(InputSystem& input, Vector2 at, float steps);
    bool wheelActive() const { return _wheel != WheelPhase::None; }

    // Once a frame, before the frame's own input: the pinch's next step.
    void StepFrame(InputSystem& input);

private:
    enum class WheelPhase { None, Down, Settle, Spread };
    enum class RightPhase { None, Down, Settle, Held };

    void Start(InputSystem& input, Vector2 at);
    void Fingers(InputSystem& input, int type) const;

    WheelPhase _wheel = WheelPhase::None;
    RightPhase _right = RightPhase::None;
    float _wheelSpread = 0.f;  // pixels a side still to spread
    float _rightSpread = 0.f;  // the right-drag's pixels a side before its fingers are settled
    Vector2 _centre;
    float _halfSpan = kStartHalfSpan;
    float _hoverNudge = 0.25f;  // alternates, so the hover of each pinch is a move
};

} // namespace engine
