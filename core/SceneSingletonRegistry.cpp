#include "core/SceneSingletonRegistry.h"

namespace game {

SceneSingletonRegistry::Entry* SceneSingletonRegistry::Find(std::type_index type) {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return nullptr;
    Entry& entry = engine->GetSystem<SceneSingletonRegistry>()._entries[type];
    // A handle that no longer resolves: the instance died (quitting empties the handle instead).
    if (entry.instance.GetHandle() != engine::Handle{} && !entry.instance) {
        entry.instance.Reset();
        entry.initialized = false;
        entry.isTemporaryInstance = false;
    }
    return &entry;
}

} // namespace game
