/*
 * Stores component classes and finds them by name, by C++ type or by the transform key of a
 * template. Add puts each new ClassInfo into an owning list and points both lookup maps at it.
 * Transform keys hold only a class name, which is looked up in the name map when the key is used.
 */
#include "engine/reflect/ClassRegistry.h"

#include "engine/platform/Log.h"

namespace engine {

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::Add(ClassInfo info) {
    auto existing = _byName.find(info.name);
    if (existing != _byName.end()) {
        // Registering twice (two test mains, or main and a tool) is harmless: keep the first.
        if (existing->second->type != info.type) {
            Log::Error("Class name '" + info.name + "' is registered for two different classes");
        }
        // The new info is dropped, so a chained CompositionRoot() marks the entry that was kept.
        return *existing->second;
    }
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    ClassInfo& ref = *owned;
    _byName[owned->name] = owned.get();
    // emplace keeps an existing entry: a type registered as A and then as B is found under both
    // names, but a lookup by type gives A.
    _byType.emplace(owned->type, owned.get());
    _classes.push_back(std::move(owned));
    return ref;
}

void ClassRegistry::RegisterTransformKey(std::string_view key, std::string_view className) {
    for (auto& entry : _transformKeys) {
        if (entry.first == key) {
            entry.second = std::string(className);
            return;
        }
    }
    _transformKeys.emplace_back(std::string(key), std::string(className));
}

const ClassInfo* ClassRegistry::FindTransformKey(std::string_view key) const {
    // Tested before the list, so a key registered as "transform" has no effect on this lookup.
    if (key == "transform") return Find<Transform>();
    for (auto& entry : _transformKeys) {
        // Resolving the name only now lets a key be registered before its class; the result is
        // null while that class is unknown.
        if (entry.first == key) return Find(entry.second);
    }
    return nullptr;
}

std::vector<std::string> ClassRegistry::TransformKeys() const {
    std::vector<std::string> keys{"transform"};
    for (auto& entry : _transformKeys) keys.push_back(entry.first);
    return keys;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = _byName.find(std::string(name));
    return it == _byName.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(std::type_index type) const {
    auto it = _byType.find(type);
    return it == _byType.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::All() const {
    std::vector<const ClassInfo*> out;
    for (auto& c : _classes) out.push_back(c.get());
    return out;
}

} // namespace engine
