#pragma once
#include "engine/math/Vector.h"

namespace game {

// Limits where a camera rig may go.
class ICameraBounder {
public:
    virtual ~ICameraBounder() = default;
    // The allowed position nearest `inPos`; `inPos` itself when useBounds is false.
    virtual engine::Vector3 GetBoundedPosition(engine::Vector3 inPos, bool useBounds) = 0;
};

} // namespace game
