#include "app/compose/GameCompositionRoot.h"

#include "core/IDLCSystem.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameScenarioSystem.h"
#include "data/offers/IOffersController.h"
#include "core/IPlayerSession.h"
#include "core/IUISystem.h"
#include "core/net/CountryDetector.h"
#include "core/notifications/NotificationsController.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/saves/INetworkManager.h"
#include "data/saves/IPlayerData.h"
#include "data/saves/IPlayerLogic.h"
#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"
#include "engine/scene/Scene.h"
#include "story/quests/IQuestHints.h"
#include "ui/meta/ProfileAndSettingsPopup.h"

namespace game {

bool GameCompositionRoot::BindServices(engine::Container& container) {
    // The device's graphics preset holds from the first frame drawn.
    ProfileAndSettingsPopup::ApplyStoredQuality();
    bool ok = true;
    ok &= container.Bind<INetworkManager>("NetworkManager");
    ok &= container.Bind<IRepository<ServerPlayer>>("LocalRepository");
    {
        // The server repository shares the key, but nothing asks for it and the profile lives in
        // the local file: it is checked here without taking the key from the local one.
        engine::Container server;
        server.SetScene(&scene());
        ok &= server.Bind<IRepository<ServerPlayer>>("RemoteRepository");
    }
    ok &= container.Bind<NotificationsController>("NotificationsManager");
    ok &= container.Bind<CountryDetector>("CountryDetector");
    ok &= container.Bind<IDLCSystem>("DLCSystem");
    ok &= container.Bind<IUISystem>("UISystem");
    ok &= container.Bind<IGameFactory>("GameFactory");
    ok &= container.Bind<IGameData>("GameData");
    // One component is both the profile and the service that changes it.
    ok &= container.Bind<IPlayerData>("PlayerDataAndLogic");
    ok &= container.Bind<IPlayerLogic>("PlayerDataAndLogic");
    ok &= container.Bind<IPlayerSession>("PlayerDataAndLogic");
    ok &= container.Bind<IGameScenarioSystem>("GameScenarioSystem");
    ok &= container.Bind<IGameController>("GameController");
    ok &= container.Bind<IHintSystem>("HintSystem");
    // The quests' pointing hints come from the hint system where it answers them.
    if (auto* questHints = dynamic_cast<IQuestHints*>(container.TryResolve<IHintSystem>())) {
        container.BindInstance<IQuestHints>(*questHints);
    }
    ok &= container.Bind<IDialogueSystem>("DialogueSystem");
    ok &= container.Bind<IOffersController>("OffersController");
    return ok;
}

} // namespace game
