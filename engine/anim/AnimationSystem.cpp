/*
 * Holds the list of animation components and ticks them once per animation phase, and caches
 * controllers so that animators with the same file share one parsed object. Members are weakly
 * trusted: references are checked again before each tick.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/SafeCall.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/Component.h"

namespace engine {

// A second registration is ignored, so a component ticks once a frame and keeps its first tick
// function.
void AnimationSystem::Add(Component& component, Tick tick) {
    for (const Member& m : _members) {
        if (m.component.Get() == &component) return;
    }
    _members.push_back({Ref<Component>(&component), tick});
}

void AnimationSystem::Remove(Component& component) {
    // Entries whose component is gone are swept out too.
    std::erase_if(_members, [&](const Member& m) { return !m.component || m.component.Get() == &component; });
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(std::string_view path) {
    // Keyed by folder too: tests point the asset root at their own folders.
    const std::string key = Assets::Root() + "|" + std::string(path);
    auto it = _controllers.find(key);
    if (it != _controllers.end()) return it->second;
    std::shared_ptr<const AnimatorController> controller;
    if (std::optional<std::string> text = Assets::LoadText(path)) {
        controller = AnimatorController::Parse(*text, path);
    } else {
        Log::Error("Cannot find animator controller: " + std::string(path));
    }
    // A null result is stored as well, so a missing file is neither read nor logged again.
    _controllers.emplace(key, controller);
    return controller;
}

void AnimationSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Animation || _members.empty()) return;
    const float dt = Time::deltaTime();
    // Copied: a clip event may wake or stop other animators.
    const std::vector<Member> members = _members;
    for (const Member& m : members) {
        Component* c = m.component.Get();
        // The copy may still hold members that an earlier tick destroyed or switched off.
        if (!c || !c->isActiveAndEnabled()) continue;
        SafeCall(c, "animation", [&] { m.tick(*c, dt); });
    }
}

} // namespace engine
