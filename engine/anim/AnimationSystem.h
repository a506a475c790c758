#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/scene/Ref.h"

namespace engine {

class Component;

// Advances the animators, clip players and sprite-frame animators of one engine in the
// animation phase (scaled time), in the order they woke, and keeps the parsed controller files.
class AnimationSystem final : public EngineSystem {
public:
    using Tick = void (*)(Component& component, float dt);

    // members (components register themselves while active and enabled)
    void Add(Component& component, Tick tick);
    void Remove(Component& component);

    // The controller in the text asset at `path`, parsed once per asset folder; null (logged once)
    // when it is missing or broken.
    std::shared_ptr<const AnimatorController> LoadController(std::string_view path);

    void RunPhase(FramePhase phase) override;

private:
    struct Member {
        Ref<Component> component;
        Tick tick = nullptr;
    };
    std::vector<Member> _members;
    std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> _controllers;
};

} // namespace engine
