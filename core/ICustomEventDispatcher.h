#pragma once
#include <any>
#include <string>
#include <string_view>

namespace engine {
class Component;
class Object;
}

namespace game {

// Hears the named events of a CustomEventDispatcher it was added to.
class ICustomEventListener {
public:
    virtual ~ICustomEventListener() = default;
    virtual void OnEvent(engine::Object* sender, const std::string& evName, const std::any& args) = 0;
};

// A list of listeners that named events are sent to.
class ICustomEventDispatcher {
public:
    virtual ~ICustomEventDispatcher() = default;
    virtual void AddEventListener(ICustomEventListener* listener) = 0;
    virtual void RemoveEventListener(ICustomEventListener* listener) = 0;
    virtual void SendEvent(engine::Component* sender, std::string_view evName, const std::any& args) = 0;
};

// Something that sends its events to exactly one listener.
class ICustomEventSender {
public:
    virtual ~ICustomEventSender() = default;
    virtual void SetOneListener(ICustomEventListener* listener) = 0;
};

} // namespace game
