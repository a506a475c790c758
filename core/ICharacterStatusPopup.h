#pragma once
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/rx/Event.h"

namespace engine {
class Transform;
}

namespace game {

class ICharacterView;

// The kinds of character status (hungry, no tool and the others); the index of the status icon.
// The camp screens define the values.
enum class CharacterStatusType : int;

// The status bubble over a character (or over any node), as the factory sets it up.
class ICharacterStatusPopup {
public:
    virtual ~ICharacterStatusPopup() = default;

    // character may be none (a bubble over a bare node).
    virtual void Setup(ICharacterView* character, CharacterStatusType statusType, bool ignoreCharacterStatusIcon) = 0;
    // Raised when the bubble is tapped.
    virtual engine::Event<>& OnClicked() = 0;
    // Whether the tap also closes the bubble.
    virtual void SetCloseOnClick(bool value) = 0;
};

// The bubble over a camp object that offers its one action; the callback of the factory runs on a tap.
class IObjectInteractionPopup {
public:
    virtual ~IObjectInteractionPopup() = default;

    virtual void Setup(const engine::SpriteRef& iconSprite, float objectSize, engine::Transform* objTr, const std::string& text) = 0;
    virtual engine::Event<>& OnClicked() = 0;
    // The object the bubble hangs over (the camp compares it with a newly tapped one); null once
    // that object is gone.
    virtual engine::Transform* ObjectTr() const = 0;
    // The tap: raises OnClicked once and closes the bubble. The camp calls it when the player taps
    // the bubble's object a second time.
    virtual void OnClick() = 0;
    // Draws the player's eye to the bubble.
    virtual void SetHighlightActive(bool isActive) = 0;
};

// The character screen.
class ICharacterPopup {
public:
    virtual ~ICharacterPopup() = default;

    virtual void Setup(ICharacterView* character) = 0;
};

} // namespace game
