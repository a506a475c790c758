/*
 * Finds the component to bind by searching a scene for a named object, and later hands the bound
 * pointer back by type. A failure is logged with the key's name and comes back as false or null.
 */
#include "engine/reflect/Container.h"

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassSchema.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject* Container::FindObject(std::string_view name) const {
    Scene* scene = _scene;
    if (!scene) {
        Engine* engine = Engine::CurrentOrNull();
        if (!engine || !engine->HasScene()) return nullptr;
        scene = &engine->scene();
    }
    GameObject* found = nullptr;
    // The callback cannot end the walk, so `!found` keeps the first of several objects sharing the
    // name.
    scene->ForEachObject([&](GameObject& o) {
        if (!found && o.GetName() == name) found = &o;
    });
    return found;
}

bool Container::Fail(const std::type_info& key, const std::string& why) const {
    Log::Error("Cannot bind " + TypeDisplayName(key) + ": " + why);
    return false;
}

void* Container::ResolveRaw(const std::type_info& key) const {
    auto it = _bindings.find(std::type_index(key));
    if (it == _bindings.end()) {
        Log::Error("Nothing is bound to " + TypeDisplayName(key));
        return nullptr;
    }
    // The raw service pointer dangles once its owner dies, so the owner is tested before it is
    // returned.
    if (it->second.tracked && !it->second.owner) {
        Log::Error("The service bound to " + TypeDisplayName(key) + " was destroyed");
        return nullptr;
    }
    return it->second.service;
}

} // namespace engine
