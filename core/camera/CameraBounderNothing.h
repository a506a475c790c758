#pragma once
#include "core/camera/ICameraBounder.h"

namespace game {

// The bounder of a rig whose location has none: every position is allowed.
class CameraBounderNothing final : public ICameraBounder {
public:
    engine::Vector3 GetBoundedPosition(engine::Vector3 inPos, bool /*useBounds*/) override { return inPos; }
};

} // namespace game
