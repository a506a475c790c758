#pragma once
#include <typeindex>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace game {

// The state behind SceneSingleton<T>, one entry per singleton type, kept per engine context: a
// fresh engine (a test) starts with no instances, and nothing leaks from one context to the next.
class SceneSingletonRegistry final : public engine::EngineSystem {
public:
    struct Entry {
        engine::Ref<engine::Component> instance;  // the current instance, or none
        bool isTemporaryInstance = false;         // made by the getter because the scene had none
        bool initialized = false;                 // Init has run for the current instance
        bool creatingTemporary = false;           // the getter is making the temporary instance
    };

    // The entry of `type` in the current engine context, or null when there is none. An instance
    // that was destroyed (with its scene, say) takes its initialised flag with it: Init runs once
    // per life of an instance, so the next one initialises again.
    static Entry* Find(std::type_index type);

private:
    std::unordered_map<std::type_index, Entry> _entries;
};

} // namespace game
