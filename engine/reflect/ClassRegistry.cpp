#include "engine/reflect/ClassRegistry.h"

#include "engine/platform/Log.h"

namespace engine {

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::Add(ClassInfo info) {
    if (_byName.count(info.name)) {
        // Registering twice (two test mains, or main and a tool) is harmless: keep the first.
        return;
    }
    auto owned = std::make_unique<ClassInfo>(std::move(info));
    _byName[owned->name] = owned.get();
    _byType[owned->type] = owned.get();
    _classes.push_back(std::move(owned));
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
