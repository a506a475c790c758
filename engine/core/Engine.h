#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

class Component;
class Engine;
class Object;
class Scene;

// The fixed points of a frame where engine systems run, in frame order.
enum class FramePhase {
    Input,          // input and UI event dispatch
    FixedStep,      // after OnFixedUpdate, once per fixed step: kinematic moves, triggers
    NetPoll,        // after OnUpdate
    NamedCalls,
    Routines,       // due routines, task continuations, path answers
    Animation,      // animators (clip events) and path agents
    Tweens,
    Layout,         // after OnLateUpdate
    Render,         // after the deferred-destroy sweep
    EndOfFrame,
    SettingsFlush,
    Count
};

// A service of the engine (scheduler, tweens, physics, renderer, ...). It runs in the phases it
// asks for and hears when objects stop being active or die, so it can end what they own.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void RunPhase(FramePhase /*phase*/) {}
    virtual void OnComponentDeactivated(Component& /*component*/) {}
    virtual void OnObjectDestroyed(Object& /*object*/) {}
    virtual void OnSceneUnloaded(Scene& /*scene*/) {}

    Engine& engine() const { return *_engine; }

private:
    friend class Engine;
    Engine* _engine = nullptr;
};

// The context that owns every engine service. Code reaches the current one through
// Engine::Current(); tests create a fresh Engine per test so nothing leaks between them.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull() noexcept;

    // services
    TimeState& time() noexcept { return _time; }
    Random& random() noexcept { return _random; }
    WallClock& clock() noexcept { return _clock; }

    // the loaded scene
    Scene& scene();
    bool HasScene() const noexcept { return _scene != nullptr; }
    // Replaces the scene; survive-scene-load roots of the old one move across.
    Scene& SetScene(std::unique_ptr<Scene> scene);
    Scene& CreateEmptyScene(std::string name);

    // systems: created on first use, run in the order they were added
    template <class T> T& GetSystem() {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        if (it != _systemIndex.end()) return static_cast<T&>(*it->second);
        auto system = std::make_unique<T>();
        T& ref = *system;
        AddSystem(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <class T> T* FindSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }
    void NotifyComponentDeactivated(Component& component);
    void NotifyObjectDestroyed(Object& object);

    // the loop
    // One whole frame with the given real time step (seconds).
    void RunFrame(double dt);
    void RunFrames(int count, double dt);
    void RunSeconds(double seconds, double dt);

    // application events
    void SendAppFocus(bool focused);
    void SendAppPause(bool paused);
    // Tells every component the app quits (once) and asks the loop to stop.
    void Quit();
    bool quitRequested() const noexcept { return _quitRequested; }

private:
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
    void RunSystems(FramePhase phase);

    Engine* _previous = nullptr;
    TimeState _time;
    Random _random;
    WallClock _clock;
    int64_t _fixedAccumulatorUs = 0;
    bool _quitRequested = false;
    bool _quitSent = false;
    std::unique_ptr<Scene> _scene;
    std::vector<std::unique_ptr<EngineSystem>> _systems;
    std::unordered_map<std::type_index, EngineSystem*> _systemIndex;
};

} // namespace engine
