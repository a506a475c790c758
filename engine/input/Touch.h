#pragma once
#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer as it stands this frame. A touch is listed from the frame it began to the frame it
// ended (inclusive); each phase is seen for at least one frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, y-up from the bottom left
    Vector2 deltaPosition;  // since the previous frame (zero in the frame it began)
    float deltaTime = 0.f;  // unscaled seconds since the previous frame
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;       // 2 for the second of two quick taps at one spot, and so on
};

} // namespace engine
