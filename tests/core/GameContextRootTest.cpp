/*
 * Checks how the scene's services are bound to their interface keys and what happens when a
 * binding cannot be made. The tests that need a scene load it through ShellTest, optionally with
 * an object added or left out, and then ask GameContextRoot::Services() for keys or search the
 * captured log. Classes named in the scene text must be registered before Load, and expected
 * errors are declared before the call that logs them. The last test loads nothing, so it sees the
 * container without a root.
 */
#include <functional>

#include "LogCapture.h"
#include "ShellTestScene.h"
#include "core/GameContextRoot.h"
#include "core/IDLCSystem.h"
#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "core/IGameFactory.h"
#include "core/IGameScenarioSystem.h"
#include "data/offers/IOffersController.h"
#include "core/IUISystem.h"
#include "core/net/CountryDetector.h"
#include "core/notifications/NotificationsController.h"
#include "data/hints/IHintSystem.h"
#include "data/items/IGameData.h"
#include "data/saves/INetworkManager.h"
#include "data/saves/IRepository.h"
#include "data/saves/ServerPlayer.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

// Injects the two faces of the player service, from its creation on.
class PlayerServiceProbe : public engine::Component {
public:
    // Resolves both keys afresh and overwrites the fields, so a second call can be compared with
    // copies taken before it.
    void Inject() {
        const engine::Container& services = GameContextRoot::Services();
        _playerData = services.Resolve<IPlayerData>();
        _playerLogic = services.Resolve<IPlayerLogic>();
    }
    void OnCreate() override {
        Inject();
        // Stored during creation, because a check made after Load could not tell an early binding
        // from a late one.
        injectedAtCreation = _playerData && _playerLogic;
    }

    engine::Ref<IPlayerData> _playerData;
    engine::Ref<IPlayerLogic> _playerLogic;
    bool injectedAtCreation = false;
};

using CompositionRoot = ShellTest;

// Wraps the lookup in a std::function so that rows with different Key types fit in one table. The
// cast goes sideways from the interface to engine::Component, and a null service stays null
// through it, so an unbound key reads as "(nothing)" and the comparison fails without a crash.
template <class Key> std::function<std::string()> BoundObjectName() {
    return [] {
        Key* service = GameContextRoot::Services().Resolve<Key>();
        auto* component = dynamic_cast<engine::Component*>(service);
        return component ? component->gameObject().GetName() : std::string("(nothing)");
    };
}

} // namespace

TEST_F(CompositionRoot, BindsEachServiceToTheComponentOnTheObjectOfItsName) {
    ASSERT_TRUE(Load());
    const std::pair<const char*, std::function<std::string()>> table[] = {
        {"NetworkManager", BoundObjectName<INetworkManager>()},
        // The local and the server repository share a key; the profile's own file answers it.
        {"LocalRepository", BoundObjectName<IRepository<ServerPlayer>>()},
        {"NotificationsManager", BoundObjectName<NotificationsController>()},
        {"CountryDetector", BoundObjectName<CountryDetector>()},
        {"DLCSystem", BoundObjectName<IDLCSystem>()},
        {"UISystem", BoundObjectName<IUISystem>()},
        {"GameFactory", BoundObjectName<IGameFactory>()},
        {"GameData", BoundObjectName<IGameData>()},
        {"PlayerDataAndLogic", BoundObjectName<IPlayerData>()},
        {"PlayerDataAndLogic", BoundObjectName<IPlayerLogic>()},
        {"GameScenarioSystem", BoundObjectName<IGameScenarioSystem>()},
        {"GameController", BoundObjectName<IGameController>()},
        {"HintSystem", BoundObjectName<IHintSystem>()},
        {"DialogueSystem", BoundObjectName<IDialogueSystem>()},
        {"OffersController", BoundObjectName<IOffersController>()},
    };
    for (const auto& [object, resolve] : table) EXPECT_EQ(resolve(), object);
}

TEST_F(CompositionRoot, PlayerDataAndPlayerLogicAreOneObjectAndStayTheSameAcrossInjects) {
    // The scene text names the probe by this string, so the class has to be known before Load
    // reads it.
    engine::ClassRegistry::Global().Register<PlayerServiceProbe>("PlayerServiceProbe");
    // The probe comes first in the file: the root still binds before it wakes.
    ASSERT_TRUE(Load(shelltest::SceneOptions::Leading(R"({"name": "Probe", "components": {"PlayerServiceProbe": {}}},)")));
    auto& probe = Find<PlayerServiceProbe>();
    EXPECT_TRUE(probe.injectedAtCreation);
    EXPECT_TRUE(probe._playerData == probe._playerLogic);
    // Pointers to two interfaces of one object may hold different addresses. Casting to
    // engine::Object gives a single identity that can be compared with the component found in the
    // scene.
    EXPECT_EQ(dynamic_cast<engine::Object*>(probe._playerData.Get()), &Find<shelltest::FakePlayerLogic>());

    auto data = probe._playerData;
    auto logic = probe._playerLogic;
    probe.Inject();
    EXPECT_TRUE(probe._playerData == data);
    EXPECT_TRUE(probe._playerLogic == logic);
}

// One case: the scene object left out, and the keys that then have nothing to bind to.
struct MissingService {
    const char* omit;
    std::vector<const char*> keys;
};

class MissingServiceObject : public ShellTest, public ::testing::WithParamInterface<MissingService> {};

TEST_P(MissingServiceObject, IsAStartUpErrorNamingItsKey) {
    const MissingService& c = GetParam();
    LogCapture::ExpectError("Cannot bind");
    LogCapture::ExpectError("The game cannot start");  // the controller without a player service
    // Load still succeeds with the object absent; the fault shows only as logged errors.
    ASSERT_TRUE(Load(shelltest::SceneOptions::Without(c.omit)));
    // An object that answers two keys must be reported twice. Without PlayerDataAndLogic the log
    // needs one line for game::IPlayerData and another for game::IPlayerLogic, both naming the
    // same object.
    for (const char* key : c.keys) {
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error,
                                         std::string("Cannot bind ") + key + ": no scene object is named '" + c.omit + "'"))
            << key;
    }
}

INSTANTIATE_TEST_SUITE_P(CompositionRoot, MissingServiceObject,
                         ::testing::Values(MissingService{"HintSystem", {"game::IHintSystem"}},
                                           MissingService{"PlayerDataAndLogic", {"game::IPlayerData", "game::IPlayerLogic"}},
                                           MissingService{"RemoteRepository", {"game::IRepository<game::ServerPlayer>"}},
                                           MissingService{"NotificationsManager", {"game::NotificationsController"}}));

TEST_F(CompositionRoot, WithoutARootEveryInjectFailsNamingItsKey) {
    LogCapture::ExpectError("There is no composition root");
    LogCapture::ExpectError("Nothing is bound to game::IPlayerLogic");
    // An unbound key gives null plus an error in the log, so callers have to be ready for null.
    EXPECT_EQ(GameContextRoot::Services().Resolve<IPlayerLogic>(), nullptr);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, "Nothing is bound to game::IPlayerLogic"));
}
