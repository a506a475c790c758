#include "core/GameContextRoot.h"

#include "core/IDLCSystem.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IUISystem.h"
#include "core/net/CountryDetector.h"
#include "core/notifications/NotificationsController.h"
#include "data/items/IGameData.h"
#include "data/saves/INetworkManager.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "shop/IOffersController.h"
#include "story/IDialogueSystem.h"
#include "story/IGameScenarioSystem.h"
#include "story/IHintSystem.h"
#include "story/quests/IQuestHints.h"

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
    bool ok = true;
    ok &= _container.Bind<INetworkManager>("NetworkManager");
    ok &= _container.Bind<IRepository<ServerPlayer>>("LocalRepository");
    {
        // The server repository shares the key, but nothing asks for it and the profile lives in
        // the local file: it is checked here without taking the key from the local one.
        engine::Container server;
        server.SetScene(&scene());
        ok &= server.Bind<IRepository<ServerPlayer>>("RemoteRepository");
    }
    ok &= _container.Bind<NotificationsController>("NotificationsManager");
    ok &= _container.Bind<CountryDetector>("CountryDetector");
    ok &= _container.Bind<IDLCSystem>("DLCSystem");
    ok &= _container.Bind<IUISystem>("UISystem");
    ok &= _container.Bind<IGameFactory>("GameFactory");
    ok &= _container.Bind<IGameData>("GameData");
    // One component is both the profile and the service that changes it.
    ok &= _container.Bind<IPlayerData>("PlayerDataAndLogic");
    ok &= _container.Bind<IPlayerLogic>("PlayerDataAndLogic");
    ok &= _container.Bind<IGameScenarioSystem>("GameScenarioSystem");
    ok &= _container.Bind<IGameController>("GameController");
    ok &= _container.Bind<IHintSystem>("HintSystem");
    // The quests' pointing hints come from the hint system where it answers them.
    if (auto* questHints = dynamic_cast<IQuestHints*>(_container.TryResolve<IHintSystem>())) {
        _container.BindInstance<IQuestHints>(*questHints);
    }
    ok &= _container.Bind<IDialogueSystem>("DialogueSystem");
    ok &= _container.Bind<IOffersController>("OffersController");
    return ok;
}

void GameContextRoot::OnCreate() {
    auto& registry = scene().engine().GetSystem<GameContextRegistry>();
    if (registry.root && registry.root.Get() != this) {
        engine::Log::Warning("A second composition root '" + gameObject().GetPath() + "' replaces '" +
                             registry.root->gameObject().GetPath() + "'");
    }
    registry.root = this;
    SetupContainers();
}

const engine::Container& GameContextRoot::Services() {
    auto& registry = engine::Engine::Current().GetSystem<GameContextRegistry>();
    if (GameContextRoot* root = registry.root.Get()) return root->_container;
    if (!registry.reportedMissing) {
        registry.reportedMissing = true;
        engine::Log::Error("There is no composition root in the scene: services cannot be injected");
    }
    return registry.none;
}

} // namespace game
