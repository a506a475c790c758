#pragma once
#include "location/CustomObjectVan.h"

namespace game {

// The states of the bridge.
enum class BrokenBridgeState { Broken = 0, Restored = 1 };

// The broken bridge: a repaired bridge no longer blocks the way.
class CustomObjectBrokenBridge : public CustomObjectVan {
public:
    bool CollidersIsActive() const override { return _state == 0; }

    // engine
    // Shows its state again (an object switched on by the story may have been off when it changed).
    void OnActivate() override;
};

} // namespace game
