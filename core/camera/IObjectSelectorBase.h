#pragma once
#include "engine/rx/Event.h"

namespace game {

// What the camera rig needs of a stage's object selector: the selector's scene object carries
// the tap relay the rig listens to, and the selector asks the rig to stop panning while the
// player drags a building.
class IObjectSelectorBase {
public:
    virtual ~IObjectSelectorBase() = default;
    // Raised with true when a building drag begins and with false when it ends.
    virtual engine::Event<bool>& OnLockMovingCameraEvent() = 0;
};

} // namespace game
