#pragma once
#include "engine/scene/Component.h"

namespace engine {

// Clips the drawing and the hit testing of everything under it to its own rect (a scroll view's
// viewport). Nested masks clip to their common part.
class RectMask : public Component {
public:
    uint8_t ComponentKinds() const noexcept override { return kKindRectMask; }
};

} // namespace engine
