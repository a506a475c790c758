#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class Fields;
class GameObject;
class Scene;
class Transform;

// Which per-frame callbacks a class overrides, found at compile time so the frame loop only
// visits components that have work in that phase.
enum ComponentCallbacks : uint8_t {
    kCallsUpdate = 1,
    kCallsFixedUpdate = 2,
    kCallsLateUpdate = 4,
};

// A behaviour attached to a game object. The engine calls, in this order:
//   OnCreate once (when the object is first active), OnActivate each time it becomes active and
//   enabled, OnStart once before the first update of any kind, then OnFixedUpdate / OnUpdate /
//   OnLateUpdate each frame, OnDeactivate when it stops being active and enabled, OnDestroyed last.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    // owner
    GameObject& gameObject() const noexcept { return *_gameObject; }
    // False only while a component is being built, before an object takes it.
    bool hasGameObject() const noexcept { return _gameObject != nullptr; }
    Transform& transform() const noexcept;
    Scene& scene() const noexcept;
    const std::string& GetName() const override;

    // enabling
    bool enabled() const noexcept { return _enabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const noexcept { return _active; }
    bool HasStarted() const noexcept { return _started; }

    // life cycle
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}
    virtual void OnAppQuit() {}
    virtual void OnAppFocus(bool /*focused*/) {}
    virtual void OnAppPause(bool /*paused*/) {}

    // fields that templates and scene files set
    virtual void Reflect(Fields& /*fields*/) {}

    // lookups on the owner
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Destroys this component at the end of the frame.
    void DestroySelf();

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _created = false;    // OnCreate has run
    bool _active = false;     // between OnActivate and OnDeactivate
    bool _started = false;    // OnStart has run
    bool _startQueued = false;
    bool _destroyPending = false;
    uint8_t _callbacks = 0;   // ComponentCallbacks of the concrete class
    int32_t _updateSlot[3] = {-1, -1, -1};
};

template <class T>
constexpr uint8_t CallbacksOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>) mask |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>) mask |= kCallsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)()>) mask |= kCallsLateUpdate;
    return mask;
}

} // namespace engine
