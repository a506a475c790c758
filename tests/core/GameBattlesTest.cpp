/*
 * Drives GameController from the adventure map into a battle and back, with fakes that let the
 * test choose when each slow step ends. BattleMap holds its setup callback, HeldDLCSystem holds
 * the bundle handler, and FakeBattle records what its Setup received. Every test calls
 * StartOnTheMap first, which loads the scene, fills the fixture's pointers and subscribes to the
 * opened and closed events. The tests then step time for the fader, answer for the bundle, and
 * compare the recorded events in order.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ShellTestScene.h"
#include "core/IAdventureMapController.h"
#include "core/IBattleScene.h"
#include "core/IDLCSystem.h"
#include "engine/bundles/AssetBundle.h"

using namespace game;
using shelltest::FakePlayerLogic;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

// Setup only stores the callback, so the map stays unfinished until the test calls Complete.
class BattleMap : public engine::Component, public IAdventureMapController {
public:
    void Setup(std::function<void()> onComplete) override {
        ++setups;
        complete = std::move(onComplete);
    }
    void PostSetup() override {}
    void SetUiActive(bool) override {}
    void SetCanSelect(bool) override {}
    engine::Event<engine::Component*>& OnInteractedWithPoi() override { return events; }
    engine::Event<engine::Component*>& OnVisitedPoi() override { return events; }
    engine::Event<engine::Component*> events;
    void Complete() {
        // The callback is moved to a local before it runs, so if it leads to another Setup, the
        // new callback is stored without destroying the one still running.
        std::function<void()> done = std::move(complete);
        if (done) done();
    }
    std::function<void()> complete;
    int setups = 0;
};

// The bundles answer when the test says so.
class HeldDLCSystem : public engine::Component, public IDLCSystem {
public:
    void LoadBundle(std::string_view, BundleLoadHandler, engine::Component*) override {}
    // Only the newest handler is kept, while the names pile up in asked, so a test can see exactly
    // which bundles were requested.
    void LoadBundleByMainSceneObjectName(std::string_view name, BundleLoadHandler handler, engine::Component*) override {
        asked.emplace_back(name);
        waiting = std::move(handler);
    }
    // The handler stays in waiting after the call, so a second Answer repeats the same request's
    // reply. The late-bundle test depends on this.
    void Answer(bool ok, std::shared_ptr<const engine::AssetBundle> bundle) {
        if (waiting) waiting(ok, std::move(bundle));
    }
    std::vector<std::string> asked;
    BundleLoadHandler waiting;
};

// activeAtSetup is taken during Setup, since a later check could not show whether the object was
// already active at that moment.
class FakeBattle : public engine::Component, public IBattleController {
public:
    void Setup(engine::Component* p) override {
        poi = p;
        activeAtSetup = gameObject().activeInHierarchy();
    }
    engine::Component* poi = nullptr;
    bool activeAtSetup = false;
};

// These two points carry no data: their interface alone decides between the "Battle" and
// "BattlePvP" bundles.
class EnemyPoint : public engine::Component, public IMapPointOfInterestEnemy {};
class OpponentPoint : public engine::Component, public IMapPointOfInterestPvPOpponent {};

class GameBattles : public ShellTest {
protected:
    // The scene and bundle templates name these classes as text, so they must be registered before
    // Load or Bundle is used.
    GameBattles() {
        auto& registry = engine::ClassRegistry::Global();
        registry.Register<BattleMap>("BattleMap");
        registry.Register<HeldDLCSystem>("HeldDLCSystem");
        registry.Register<FakeBattle>("FakeBattle");
    }

    // The game on the adventure map.
    bool StartOnTheMap() {
        // The ids "map" and "battles" are what "#map" and "#battles" in the controller's fields
        // refer to. The map root starts inactive.
        shelltest::SceneOptions o;
        o.leadingRoots = R"({"name": "Map", "id": "map", "active": false, "components": {"BattleMap": {}}},
                            {"name": "Battles", "id": "battles"},)";
        o.controllerFields = R"(, "_adventureMapController": "#map", "root3D": "#battles")";
        o.dlcClass = "HeldDLCSystem";
        if (!Load(o)) return false;
        world.Step();
        // The player logic has to finish and the fader needs time before the map is opened.
        Find<FakePlayerLogic>().Finish();
        world.StepSeconds(3.0);
        controller = &Find<GameController>();
        fader = &Find<GameFader>();
        map = world.scene().FindFirst<BattleMap>(true);
        dlc = &Find<HeldDLCSystem>();
        controller->OpenAdventureMap();
        world.StepSeconds(0.3);
        // Opening the map waits for its setup callback; the second that follows lets the fader
        // disappear.
        map->Complete();
        world.StepSeconds(1.0);
        // Subscribing only now keeps the opening of this first map out of events, so each list
        // starts with what the test itself causes.
        subscriptions.push_back(controller->OnAdventureMapOpened().Subscribe(
            [this](bool v) { events.push_back(std::string("map ") + (v ? "opened" : "closed")); }));
        subscriptions.push_back(controller->OnBattleOpened().Subscribe(
            [this](bool v) { events.push_back(std::string("battle ") + (v ? "opened" : "closed")); }));
        // A fader still showing would make the later fader checks meaningless, so the start counts
        // as failed then.
        return controller->CurrentState() == GameState::AdventureMap && !fader->gameObject().activeSelf();
    }

    // Packs a one-template bundle in memory and reads it back as an archive. The template has its
    // own name, position and rotation, so a test can tell which of them the controller replaces.
    static std::shared_ptr<const engine::AssetBundle> Bundle(const std::string& name) {
        std::string error;
        auto packed = engine::PackBundle(
            name, name,
            {{name + ".json", R"({"name": "Template", "transform": {"position": [3, 0, 3], "rotation": [0, 90, 0]},
                                  "components": {"FakeBattle": {}}})"}},
            error);
        EXPECT_TRUE(packed) << error;
        auto bundle = engine::AssetBundle::FromArchive(name, packed->manifest, packed->archive, "test", error);
        EXPECT_TRUE(bundle) << error;
        return bundle;
    }
    engine::GameObject& Battles() { return Object("Battles"); }

    // These point into the scene loaded last. StartOnTheMap sets them anew, so a pointer copied
    // before a reload must not be used after it.
    GameController* controller = nullptr;
    GameFader* fader = nullptr;
    BattleMap* map = nullptr;
    HeldDLCSystem* dlc = nullptr;
    std::vector<std::string> events;
    // Members are destroyed in reverse order, so the subscriptions go before the list their
    // callbacks write to.
    std::vector<engine::Disposable> subscriptions;
};

} // namespace

TEST_F(GameBattles, APointOpensItsKindOfBattleOnceTheBundleIsThereAndTheMapComesBackWithoutIt) {
    const struct {
        const char* kind;
        bool pvp;
        const char* bundle;
        GameState state;
    } cases[] = {{"mobs", false, "Battle", GameState::Battle}, {"opponent", true, "BattlePvP", GameState::BattlePvP}};
    // Each pass loads the scene again, so the second kind starts from the map and not from what
    // the first left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(StartOnTheMap());
        engine::GameObject& pointObject = world.Create("Point");
        engine::Component* point = c.pvp ? static_cast<engine::Component*>(pointObject.AddComponent<OpponentPoint>())
                                         : pointObject.AddComponent<EnemyPoint>();

        controller->OpenBattle(point);
        EXPECT_EQ(dlc->asked, (std::vector<std::string>{c.bundle}));  // the download runs while the fader fades in
        world.StepSeconds(2.0);  // covered, waiting for the bundle
        // While the bundle is awaited the map has already reported closed, but the state stays
        // AdventureMap until the battle really exists.
        EXPECT_EQ(events, (std::vector<std::string>{"map closed"}));
        EXPECT_EQ(controller->CurrentState(), GameState::AdventureMap);
        EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);

        dlc->Answer(true, Bundle(c.bundle));
        // The assertion stops the test here if there is no child, because the next line
        // dereferences it.
        ASSERT_EQ(Battles().childCount(), 1u);
        engine::GameObject& battleObject = *Battles().GetChild(0);
        EXPECT_EQ(battleObject.GetName(), c.bundle);
        // The template says (3, 0, 3), so a zero position shows that the controller placed the
        // battle at its parent's origin.
        EXPECT_EQ(battleObject.transform().localPosition(), (engine::Vector3{}));
        auto* battle = battleObject.GetComponent<FakeBattle>();
        EXPECT_EQ(battle->poi, point);
        EXPECT_TRUE(battle->activeAtSetup);
        EXPECT_EQ(events, (std::vector<std::string>{"map closed", "battle opened"}));
        EXPECT_EQ(controller->CurrentState(), c.state);
        EXPECT_EQ(controller->PrevState(), GameState::AdventureMap);
        // Battle() reports only the fight against mobs; for an opponent it stays null although
        // that battle was set up too.
        EXPECT_EQ(controller->Battle(), c.pvp ? nullptr : static_cast<IBattleController*>(battle));
        world.StepSeconds(0.75);
        EXPECT_FALSE(fader->gameObject().activeSelf());

        // Back to the map: the battle object goes before the map opens.
        engine::Ref<engine::GameObject> gone(&battleObject);
        controller->OpenAdventureMap();
        world.StepSeconds(0.3);
        map->Complete();
        world.Step();
        // The Ref turns empty once the object is destroyed, where the plain reference battleObject
        // would dangle.
        EXPECT_FALSE(gone);
        EXPECT_EQ(events, (std::vector<std::string>{"map closed", "battle opened", "battle closed", "map opened"}));
        EXPECT_EQ(controller->Battle(), nullptr);
        // Both lists belong to the fixture and outlive the pass, so they are emptied before the
        // next start adds its own subscriptions.
        events.clear();
        subscriptions.clear();
    }
}

TEST_F(GameBattles, APointOfNoBattleOpensNothing) {
    ASSERT_TRUE(StartOnTheMap());
    engine::GameObject& sign = world.Create("Signpost");
    // The object does carry an enemy point, but its transform is what gets passed. The component
    // given must itself be a point; its neighbours are not searched.
    controller->OpenBattle(sign.AddComponent<EnemyPoint>() ? &sign.transform() : nullptr);
    controller->OpenBattle(nullptr);
    world.StepSeconds(0.5);
    EXPECT_TRUE(dlc->asked.empty());
    EXPECT_FALSE(fader->gameObject().activeSelf());
    EXPECT_EQ(controller->CurrentState(), GameState::AdventureMap);
    EXPECT_TRUE(events.empty());
}

TEST_F(GameBattles, ABattleThatCannotBeLoadedSendsThePlayerBackToTheMapAndALateBundleIsIgnored) {
    ASSERT_TRUE(StartOnTheMap());
    LogCapture::ExpectError("The battle 'Battle' cannot be loaded");
    LogCapture::ExpectError("No instance of game::LocalizationManager");  // this scene has no texts
    auto* point = world.Create("Camp of mobs").AddComponent<EnemyPoint>();
    controller->OpenBattle(point);
    world.StepSeconds(0.5);
    dlc->Answer(false, nullptr);  // offline
    // One setup comes from StartOnTheMap and the second from the return after the failed load.
    EXPECT_EQ(map->setups, 2);     // the map sets up again behind the cover
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "InfoPopup"));  // the notice (no template in this scene)
    map->Complete();
    world.StepSeconds(0.75);
    EXPECT_EQ(controller->CurrentState(), GameState::AdventureMap);
    EXPECT_FALSE(fader->gameObject().activeSelf());
    // No battle event appears, because the battle never opened.
    EXPECT_EQ(events, (std::vector<std::string>{"map closed", "map opened"}));

    // The download's retry succeeds later: nothing appears, and the next battle still opens.
    dlc->Answer(true, Bundle("Battle"));
    // This answer reaches the handler of the request that already failed, so it must not create a
    // battle under the player's feet.
    EXPECT_EQ(Battles().childCount(), 0u);
    controller->OpenBattle(point);
    world.StepSeconds(0.5);
    // The new OpenBattle has replaced the held handler, so the same kind of answer now belongs to
    // a live request and opens the battle.
    dlc->Answer(true, Bundle("Battle"));
    EXPECT_EQ(controller->CurrentState(), GameState::Battle);
}
