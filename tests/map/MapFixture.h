/*
 * Wires a test's world so that the real map, its points and its tiles run against a recorded
 * profile, while dialogues and stage changes are only noted down. A test adds points and tiles
 * first, then opens the map, which switches the map object on, hands it the host and steps the
 * frames its setup needs. From there the test interacts with points and reads the outcome from the
 * doubles' lists, the host's counters and the profile. The doubles start nothing on their own, so
 * a talk goes on only when the test calls its stored callbacks.
 */
#pragma once
// An adventure map built in code over a new player's profile: a map root with its points' root,
// a host that stands in for the map's controller, and doubles of the dialogue system and the game
// controller that record what the points ask of them.
#include <memory>
#include <string>
#include <vector>

#include "core/IDialogueSystem.h"
#include "core/IGameController.h"
#include "data/items/ItemInventory.h"
#include "data/records/AdventureMapData.h"
#include "data/saves/PlayerLogic.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "map/AdventureMap.h"
#include "map/IMapPoiHost.h"
#include "map/MapPointOfInterestKinds.h"
#include "map/MapTile.h"
#include "tests/data/saves/ProfileFixture.h"

namespace maptest {

// Holds every talk open until the test ends it. The lists started, endings, choices and available
// grow together, so index i in each belongs to the same talk: endings.at(0)() finishes the first
// one and choices.at(0)(1) gives its first answer.
class RecordingDialogues : public engine::Component, public game::IDialogueSystem {
public:
    engine::Event<std::string>& OnDialogueFinished() override { return finished; }
    void StartDialogue(std::string id, std::function<void()> onFinished, std::function<void(int)> onChoice, bool choice1,
                       bool choice2, bool) override {
        started.push_back(id);
        available.emplace_back(choice1, choice2);
        // The callbacks are kept, not run, which lets a test check the state while the talk is
        // still going on.
        endings.push_back(std::move(onFinished));
        choices.push_back(std::move(onChoice));
    }
    engine::SpriteRef AddDialogueCharacter(const game::DialogueLineInfo&) override { return {}; }
    const game::DialogueActorInfo* GetDialogueActor(std::string_view) const override { return nullptr; }
    std::vector<std::string> started;
    std::vector<std::function<void()>> endings;
    std::vector<std::function<void(int)>> choices;
    std::vector<std::pair<bool, bool>> available;  // the two answers' availability
    engine::Event<std::string> finished;
};

// Counts or lists each request to change stage without changing it; CurrentState stays
// AdventureMap however many locations or battles were asked for.
class RecordingGameController : public engine::Component, public game::IGameController {
public:
    // One event stands in for all three openings, so a subscriber to one of them would hear it
    // raised for another.
    engine::Event<bool>& OnAdventureMapOpened() override { return opened; }
    engine::Event<bool>& OnBattleOpened() override { return opened; }
    engine::Event<bool>& OnLocationOpened() override { return opened; }
    game::IGameStage* CurStage() const override { return nullptr; }
    game::GameState CurrentState() const override { return game::GameState::AdventureMap; }
    game::GameState PrevState() const override { return game::GameState::Location; }
    game::LocationStartParamT LocationStartParam() const override { return startParam; }
    void SetLocationStartParam(game::LocationStartParamT value) override { startParam = value; }
    engine::GameObject* AdventureMapController() const override { return nullptr; }
    void OpenLocation(int locationIndex, std::vector<std::shared_ptr<game::TileMapData>> tiles) override {
        locationsOpened.push_back(locationIndex);
        // Holds the tiles of the latest call only, whereas locationsOpened keeps the whole
        // sequence.
        tilesHanded = std::move(tiles);
    }
    void OpenAdventureMap() override { ++mapsOpened; }
    void OpenBattle(engine::Component* poi) override { battles.push_back(poi); }
    game::IBattleController* Battle() const override { return nullptr; }
    // The listener is dropped and an empty handle returned, so these two events never reach a
    // subscriber here.
    engine::Disposable AddInteractedWithPoiListener(PoiListener) override { return {}; }
    engine::Disposable AddVisitedPoiListener(PoiListener) override { return {}; }
    void EnableSelection(bool) override {}
    void SetUiVisible(bool, bool) override {}

    std::vector<int> locationsOpened;
    std::vector<std::shared_ptr<game::TileMapData>> tilesHanded;
    int mapsOpened = 0;
    std::vector<engine::Component*> battles;
    game::LocationStartParamT startParam = game::LocationStartParamT::None;
    engine::Event<bool> opened;
};

// Reads the map data from the profile at each call, so a test and the map see the same live
// records. It keeps a reference, so the profile has to outlive it.
class TestHost : public game::IMapPoiHost {
public:
    explicit TestHost(game::PlayerLogic& logic) : _logic(logic) {}
    int MapIndex() const override { return _logic.AdventureMapsData().MapIndex(); }
    game::AdventureMapData* MapData() const override { return &_logic.AdventureMapsData(); }
    void UnlockPlayer() override { ++unlocks; }
    void RescanGraph() override { ++rescans; }
    engine::Transform* PlayerTransform() const override { return nullptr; }
    int unlocks = 0;
    int rescans = 0;

private:
    game::PlayerLogic& _logic;
};

// The members below are initialised before the constructor's body runs, and the base's world and
// logic before them; that order lets the body wire up references to finished objects.
struct MapWorld : profiletest::RecordedSavesWorld {
    MapWorld() {
        services.playerLogic = logic;
        services.playerData = logic;
        services.gameData = gameData;
        services.dialogueSystem = &dialogues;
        services.gameController = &controller;
        // Off before the map component is added, and off until OpenMap, so the roots are set
        // before the map is active.
        mapObject.SetActive(false);
        map = mapObject.AddComponent<game::AdventureMap>();
        poiRoot.SetParent(&mapObject);
        map->SetPoiRoot(&poiRoot.transform());
        tilesRoot.SetParent(&mapObject);
    }

    // A point of kind T under the points' root, set up as the map would not yet have it.
    template <class T> T& AddPoint(const std::string& name, engine::Vector3 pos = {}) {
        // The points' root hangs under the switched-off map, so the point has its collider and
        // services before it becomes active in the scene.
        engine::GameObject& object = world.Create(name, &poiRoot);
        object.transform().SetPosition(pos);
        object.AddComponent<engine::BoxCollider>();
        T* point = object.AddComponent<T>();
        point->SetServices(services);
        return *point;
    }

    game::MapTile& AddTile(const std::string& name, engine::Vector3 pos) {
        engine::GameObject& object = world.Create(name, &tilesRoot);
        object.transform().SetPosition(pos);
        object.AddComponent<engine::BoxCollider>();
        return *object.AddComponent<game::MapTile>();
    }

    // The map object on, its points set up through all three passes.
    void OpenMap() {
        // Points, tiles and saved visits have to be in place before this call, because the setup
        // that follows is what finds and restores them.
        mapObject.SetActive(true);
        map->Setup(&host);
        world.Step(14);
    }

    // Totals, not gains: a test takes them before an action and compares the difference, whatever
    // the new profile starts with.
    int Coins() const { return logic->Coins().Value(); }
    int Wood() const { return logic->Inventory().GetItemAmount("id-item-wood"); }
    const std::vector<std::string>& Visited() const { return logic->AdventureMapsData().VisitedPoi(); }
    const std::vector<std::string>& VisitedEnemies() const { return logic->AdventureMapsData().VisitedEnemyPoi(); }

    RecordingDialogues& dialogues = world.CreateWith<RecordingDialogues>("DialogueSystem");
    RecordingGameController& controller = world.CreateWith<RecordingGameController>("GameController");
    game::MapServices services;
    TestHost host{*logic};
    engine::GameObject& mapObject = world.Create("AdventureMap_00");
    engine::GameObject& poiRoot = world.Create("Poi");
    engine::GameObject& tilesRoot = world.Create("Tiles");
    game::AdventureMap* map = nullptr;
};

} // namespace maptest
