#pragma once
#include <functional>

#include "engine/rx/Event.h"

namespace engine {
class Component;
}

namespace game {

// What the game controller needs of the adventure map's controller, which sits on a scene object
// that is switched off while the map is closed.
class IAdventureMapController {
public:
    virtual ~IAdventureMapController() = default;

    // Starts the map's set-up; onComplete is called once the map is ready.
    virtual void Setup(std::function<void()> onComplete) = 0;
    // After the map is ready and before it is uncovered.
    virtual void PostSetup() = 0;
    // Shows or hides the map screen's UI.
    virtual void SetUiActive(bool active) = 0;
    // Whether taps on the map select anything (the map screen's object selector).
    virtual void SetCanSelect(bool canSelect) = 0;
    // Raised with the map point the player interacted with, and with the point the van reached.
    virtual engine::Event<engine::Component*>& OnInteractedWithPoi() = 0;
    virtual engine::Event<engine::Component*>& OnVisitedPoi() = 0;
};

} // namespace game
