#pragma once
#include "engine/rx/Event.h"

namespace game {

class CameraController2;

// The map's screen as its controller drives it: set up with the map camera each time the map
// opens, the camp button held while the van drives, and the screen's buttons as events.
class IAdventureMapUI {
public:
    virtual ~IAdventureMapUI() = default;
    virtual void Setup(CameraController2* camController) = 0;
    virtual void SetCampButtonActive(bool active) = 0;
    virtual void OnCastleButton() = 0;
    virtual engine::Event<>& OnCampButtonPressed() = 0;
    virtual engine::Event<>& OnPvPButtonPressed() = 0;
};

} // namespace game
