#pragma once
#include "engine/rx/Event.h"

namespace engine {
class Transform;
}

namespace game {

class ICustomObjectView;

// The interaction bubble of a camp object's state, made by the factory from the state's template
// over the object.
class ICustomObjectPopup {
public:
    virtual ~ICustomObjectPopup() = default;

    // The object the bubble hangs over (the camp stage compares it with a newly tapped object).
    virtual engine::Transform* ObjectTr() const = 0;
    virtual void SetObjTr(engine::Transform* objTr) = 0;
    virtual void SetHighlightActive(bool isActive) = 0;
    // The tap: raises OnClicked, then the bubble closes.
    virtual void OnClick() = 0;
    virtual engine::Event<>& OnClicked() = 0;
};

// The bubble of the repaired van: its title and level, and the button that leads to the upgrade.
class IVanInteractionPopup {
public:
    virtual ~IVanInteractionPopup() = default;

    // Reads the van level and enables the upgrade button while a next level exists.
    virtual void Setup() = 0;
    virtual void OnClick() = 0;
    virtual engine::Event<>& OnVanUpgradePressed() = 0;
};

// The window that shows the van's next upgrade; its button asks for the upgrade order.
class IVanUpgradePopup {
public:
    virtual ~IVanUpgradePopup() = default;

    virtual void Setup(ICustomObjectView* van, bool useNewFocus) = 0;
    virtual engine::Event<>& OnUpgradeClicked() = 0;
};

} // namespace game
