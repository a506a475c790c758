#pragma once

namespace engine {
class GameObject;
}

namespace game {

class GameFader;

// The popup system: popups by resource path on the layers of the current stage's UI, and the
// full-screen fader. Only what start-up and the stages use is declared so far; opening and closing
// popups join with the popup system.
class IUISystem {
public:
    virtual ~IUISystem() = default;

    // The full-screen fader, or null when the scene has none.
    virtual GameFader* Fader() const = 0;
    // Takes the layer containers (the tagged direct children of `root`) of a stage UI that became active.
    virtual void SetupLayersFor(engine::GameObject& root) = 0;
};

} // namespace game
