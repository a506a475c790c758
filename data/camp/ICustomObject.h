#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game {

class CustomObjectData;
class ICustomObjectPopup;
struct CustomObjectStateInfo;

// A camp object with numbered states that the profile keeps (the van, the farm, the broken
// bridge): what the player service restores it from and what the camp stage asks of it.
class ICustomObject {
public:
    virtual ~ICustomObject() = default;

    virtual const std::string& Id() const = 0;
    virtual int State() const = 0;
    // Where a working character stands: the state's contact point, else the object itself.
    virtual engine::Transform* ContactTr() const = 0;
    // The current state's info; null when the state is not one of the object's.
    virtual const CustomObjectStateInfo* ActualStateInfo() const = 0;
    // The interaction bubble of the current state over the object; null when it offers none.
    virtual ICustomObjectPopup* GetMyPopup() = 0;
    // Takes the saved state and picks up its running order.
    virtual void Setup(const CustomObjectData& data) = 0;
    // Shows that state (the current one again after the van's level changed under it).
    virtual void SetState(int newState) = 0;
};

} // namespace game
