#pragma once
#include <string>
#include <typeindex>

#include "core/SceneSingletonRegistry.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace game {

// The base of the few scene services reached without the container (the localisation, the
// count-down timers, the social service). T derives from SceneSingleton<T> and names itself:
//
//     class LocalizationManager : public SceneSingleton<LocalizationManager> {
//     public:
//         static constexpr std::string_view kFullTypeName = "game::LocalizationManager";
//         static constexpr bool kNeedsSceneData = true;  // optional: see below
//         void Init() override;
//     };
//
// `instance()` is the one T of the scene; when the scene has none, a temporary object is made so
// callers always get one. Init runs exactly once per life of the instance, whether it came with
// the scene or was made on first access. A service whose data only the scene gives
// (kNeedsSceneData) reports a temporary instance as an error, since it will serve nothing useful.
template <class T>
class SceneSingleton : public engine::Component {
public:
    // the instance
    static T* instance();
    static bool isTemporaryInstance() {
        auto* e = State();
        return e && e->isTemporaryInstance;
    }
    static void SetIsTemporaryInstance(bool value) {
        if (auto* e = State()) e->isTemporaryInstance = value;
    }
    // Forgets the instance and that it was initialised (the profile reset, before a reload).
    static void Clear() {
        if (auto* e = State()) {
            e->instance.Reset();
            e->initialized = false;
        }
    }

    // One-time set-up of the subclass.
    virtual void Init() {}

    // engine: registration when the component comes to life. A subclass may replace it with a
    // creation step of its own; it then becomes the instance only when `instance()` is read.
    void OnCreate() override { Register(); }
    void OnAppQuit() override {
        auto* e = State();
        if (e && e->instance.Get() == this) e->instance.Reset();  // the initialised flag stays
    }

protected:
    void Register();

private:
    static SceneSingletonRegistry::Entry* State() { return SceneSingletonRegistry::Find(std::type_index(typeid(T))); }
    static std::string FullName() { return std::string(T::kFullTypeName); }
    static bool NeedsSceneData() {
        if constexpr (requires { T::kNeedsSceneData; }) return T::kNeedsSceneData;
        else return false;
    }
};

template <class T>
T* SceneSingleton<T>::instance() {
    auto* e = State();
    if (!e) {
        engine::Log::Error("Problem during the creation of " + FullName());
        return nullptr;
    }
    if (engine::Component* current = e->instance.Get()) return static_cast<T*>(current);

    // The scene's own first; one whose object has not woken yet (the scene is still loading) is
    // taken too, rather than letting a temporary instance push the scene's one out.
    engine::Scene& scene = engine::Engine::Current().scene();
    T* found = scene.FindFirst<T>(false);
    if (!found) found = scene.FindFirst<T>(true);
    e->instance = found;
    if (!found) {
        const std::string message = "No instance of " + FullName() + ", a temporary one is created.";
        if (NeedsSceneData()) engine::Log::Error(message);
        else engine::Log::Warning(message);
        e->isTemporaryInstance = true;
        e->creatingTemporary = true;
        engine::GameObject& object = scene.CreateGameObject("Temp Instance of " + FullName());
        T* made = object.AddComponent<T>();
        e = State();
        e->creatingTemporary = false;
        if (!e->instance && made && made->IsAlive()) e->instance = made;
        if (!e->instance) {
            engine::Log::Error("Problem during the creation of " + FullName());
            return nullptr;
        }
    }
    if (!e->initialized) {
        e->initialized = true;
        static_cast<T*>(e->instance.Get())->Init();
    }
    return static_cast<T*>(State()->instance.Get());
}

template <class T>
void SceneSingleton<T>::Register() {
    auto* e = State();
    if (!e) return;
    engine::Component* current = e->instance.Get();
    if (!current) {
        e->instance = this;
        e->isTemporaryInstance = e->creatingTemporary;
    } else if (current != this) {
        // A second one: only the component goes, at once and without a word.
        scene().DestroyNow(*this);
        return;
    }
    if (e->initialized) return;
    if (!gameObject().parent()) gameObject().surviveSceneLoad = true;
    e->initialized = true;
    static_cast<T*>(this)->Init();
}

} // namespace game
