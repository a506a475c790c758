#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// What the engine knows of one component class: its registered name and how to make one.
struct ClassInfo {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    uint8_t callbacks = 0;
};

// Component classes by name, for templates and scene files. Filled explicitly at start-up
// (RegisterEngineComponents, RegisterGameComponents): static self-registration would be dropped
// by the linker from static libraries.
class ClassRegistry {
public:
    static ClassRegistry& Global();

    template <class T> void Register(std::string_view name) {
        ClassInfo info;
        info.name = std::string(name);
        info.type = std::type_index(typeid(T));
        info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.callbacks = CallbacksOf<T>();
        Add(std::move(info));
    }

    const ClassInfo* Find(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    template <class T> const ClassInfo* Find() const { return Find(std::type_index(typeid(T))); }
    // The registered class of a live component (its most-derived registered type).
    const ClassInfo* FindFor(const Component& component) const { return Find(std::type_index(typeid(component))); }
    std::vector<const ClassInfo*> All() const;

private:
    void Add(ClassInfo info);

    std::vector<std::unique_ptr<ClassInfo>> _classes;
    std::unordered_map<std::string, ClassInfo*> _byName;
    std::unordered_map<std::type_index, ClassInfo*> _byType;
};

} // namespace engine
