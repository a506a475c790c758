#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

// What the engine knows of one component class: its registered name and how to make one.
struct ClassInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    uint8_t callbacks = 0;
    bool isTransform = false;      // a Transform (or RectTransform): the first component of an object
    bool compositionRoot = false;  // woken before anything else when a scene loads

    // Marks the class as the scene's composition root: the scene loader creates and activates
    // it before any other object of the scene wakes, so its bindings exist when they do.
    ClassInfo& CompositionRoot() {
        compositionRoot = true;
        return *this;
    }
};

// Component classes by name, for templates and scene files. Filled explicitly at start-up
// (RegisterEngineComponents, RegisterGameComponents): static self-registration would be dropped
// by the linker from static libraries.
class ClassRegistry {
public:
    static ClassRegistry& Global();

    // registry.Register<Popup>("Popup"); registry.Register<GameContextRoot>("GameContextRoot").CompositionRoot();
    template <class T> ClassInfo& Register(std::string_view name) {
        ClassInfo info;
        info.name = std::string(name);
        info.type = std::type_index(typeid(T));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.callbacks = CallbacksOf<T>();
        info.isTransform = std::is_base_of_v<Transform, T>;
        return Add(std::move(info));
    }

    // A transform block key of templates ("rect") and the registered Transform class it makes
    // ("RectTransform"); the plain "transform" key makes a Transform unless it names a "class".
    void RegisterTransformKey(std::string_view key, std::string_view className);
    const ClassInfo* FindTransformKey(std::string_view key) const;
    std::vector<std::string> TransformKeys() const;

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    template <class T> const ClassInfo* Find() const { return Find(std::type_index(typeid(T))); }
    // The registered class of a live component (its most-derived registered type).
    const ClassInfo* FindFor(const Component& component) const { return Find(std::type_index(typeid(component))); }
    std::vector<const ClassInfo*> All() const;

private:
    ClassInfo& Add(ClassInfo info);

    std::vector<std::unique_ptr<ClassInfo>> _classes;
    std::unordered_map<std::string, ClassInfo*> _byName;
    std::unordered_map<std::type_index, ClassInfo*> _byType;
    std::vector<std::pair<std::string, std::string>> _transformKeys;
};

} // namespace engine
