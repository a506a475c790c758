#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"

namespace engine {

class Engine;
class Fields;
class GameObject;
class Scene;
class Transform;
template <class T> class Task;

// A started routine or async operation (engine/async/Task.h); empty when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const noexcept { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Names one scheduled call; 0 is "none".
using CallId = uint64_t;

// Which per-frame callbacks a class overrides, found at compile time so the frame loop only
// visits components that have work in that phase.
enum ComponentCallbacks : uint8_t {
    kCallsUpdate = 1,
    kCallsFixedUpdate = 2,
    kCallsLateUpdate = 4,
};

// Kinds of component that the renderer's walks over the whole scene look for. An object knows the
// kinds of its own components and of everything under it, so a walk passes over a subtree that
// holds none of what it wants (the camp's hundreds of world objects, for the UI) without casting a
// single component.
enum ComponentKind : uint8_t {
    kKindRenderer = 1,
    kKindCanvas = 2,
    kKindGraphic = 4,
    kKindCanvasGroup = 8,
    kKindRectMask = 16,
    kKindRaycaster = 32,
    kKindRectTransform = 64,
    kKindLayout = 128,  // a layout controller (group or size fitter)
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

    // Which ComponentKind bits this class is; asked once, when an object takes the component.
    virtual uint8_t ComponentKinds() const noexcept { return 0; }

    // lookups on the owner
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Destroys this component at the end of the frame.
    void DestroySelf();

    // named calls (engine/schedule): scaled time; they keep firing while this component is disabled
    // or its object inactive, and end when it is destroyed. Several calls may share a name.
    CallId CallLater(std::string_view name, double delay, std::function<void()> fn);
    CallId CallRepeating(std::string_view name, double firstDelay, double period, std::function<void()> fn);
    // Once, `frames` frames from now (at least one): within the 1..frames+1 window callers allow.
    CallId CallAfterFrames(std::string_view name, int frames, std::function<void()> fn);
    // Every pending call of that name.
    void CancelCalls(std::string_view name);
    void CancelCalls();
    void CancelCall(CallId id);
    bool IsCallPending(std::string_view name) const;

    // routines and async operations (engine/async): they run at once up to their first wait.
    // A routine stops when this object is deactivated or this component destroyed; starting one on
    // an inactive object warns and starts nothing.
    RoutineHandle StartRoutine(Task<void> body);
    // Only routines this component runs; the handle is emptied.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;
    // An operation owned by this component that stops only when the component is destroyed.
    RoutineHandle RunAsync(Task<void> body);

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

// The owner lookups above are templates defined beside GameObject; pulling that header in here
// means every file that calls them sees the definitions. Without it an optimised build inlines
// the instantiations away and a file that only included this header fails to link.
#include "engine/scene/GameObject.h"
