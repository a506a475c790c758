/*
 * Makes one root's service container reachable throughout the running engine. OnCreate records the
 * root in the engine's registry and then fills its container; Services() hands out that container,
 * or an empty stand-by one when no root is present. The root created last wins.
 */
#include "core/GameContextRoot.h"

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace game {
namespace {

// Which root the current engine's components inject from.
class GameContextRegistry final : public engine::EngineSystem {
public:
    engine::Ref<GameContextRoot> root;
    engine::Container none;  // answers when there is no root: every Resolve logs its key
    bool reportedMissing = false;
};

} // namespace

bool GameContextRoot::SetupContainers() {
    _container.Clear();
    _container.SetScene(&scene());
    return BindServices(_container);
}

void GameContextRoot::OnCreate() {
    auto& registry = scene().engine().GetSystem<GameContextRegistry>();
    if (registry.root && registry.root.Get() != this) {
        engine::Log::Warning("A second composition root '" + gameObject().GetPath() + "' replaces '" +
                             registry.root->gameObject().GetPath() + "'");
    }
    // Recorded before the services are bound, so code that runs during binding already reaches
    // this container through Services().
    registry.root = this;
    SetupContainers();
}

bool GameContextRoot::HasServices() {
    return engine::Engine::Current().GetSystem<GameContextRegistry>().root.Get() != nullptr;
}

const engine::Container& GameContextRoot::Services() {
    auto& registry = engine::Engine::Current().GetSystem<GameContextRegistry>();
    if (GameContextRoot* root = registry.root.Get()) return root->_container;
    if (!registry.reportedMissing) {
        // The flag is never cleared, so the error is logged once per registry, however many calls
        // find no root.
        registry.reportedMissing = true;
        engine::Log::Error("There is no composition root in the scene: services cannot be injected");
    }
    return registry.none;
}

} // namespace game
