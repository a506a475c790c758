/*
 * Builds a whole scene of services as JSON text, writes it to the test world's temporary folder
 * and loads it through the engine's scene loader, so a test runs against the wiring of a scene
 * file. SceneOptions says what varies, ShellScene() turns that into text, and ShellTest::Load()
 * writes the file and loads it. The set-up of the fake player service stays suspended until
 * Finish(), which lets a test look at the state halfway through loading. The fixture's constructor
 * registers the fake's class name and writes the stage templates, so both are ready before a test
 * body calls Load().
 */
#pragma once
// A scene with every service the composition root binds, built from a scene file in a temporary
// asset folder, with a player service the test finishes by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/GameController.h"
#include "core/GameFader.h"
#include "core/GameLoadingOperation.h"
#include "core/IGameStage.h"
#include "core/LoadingManager.h"
#include "data/saves/PlayerLogic.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/async/CompletionSource.h"
#include "engine/core/Time.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Scene.h"

namespace shelltest {

// The player service of these tests: its set-up reports like the real one and ends when the test
// calls Finish; it records when the controller hands it a stage. Its profile is the real one, left
// empty, and every other operation is the real service's.
class FakePlayerLogic : public game::PlayerLogic {
public:
    std::vector<game::CharacterData*> Characters() const override { return {}; }
    std::vector<game::BuildingData*> Buildings() const override { return {}; }
    std::vector<game::CustomObjectData*> CustomObjects() const override { return {}; }
    int BattlesCount() const override { return 0; }
    int CompletedOrdersCount() const override { return 0; }

    bool SetupProcessingNow() const override { return setupRunning; }
    // Runs in two halves. Up to the wait it keeps the operation, raises the running flag and
    // reports 0.5. After Finish() it reports 0.75, 0.85 and 0.89 on success, or no further
    // progress on failure, then lowers the flag and notes the time. failWith is read after the
    // wait, so a test may set it at any moment before Finish().
    engine::Task<engine::Result<void>> Setup(std::shared_ptr<game::GameLoadingOperation> loadingOperation) override {
        operation = loadingOperation;
        setupRunning = true;
        loadingOperation->SetProgress(0.5f);
        // The coroutine waits on a copy while Finish() completes the member, so this relies on
        // copies of a CompletionSource sharing one state.
        engine::CompletionSource<> done = finish;
        co_await done.Wait();
        if (failWith.empty()) {
            for (float p : {0.75f, 0.85f, 0.89f}) loadingOperation->SetProgress(p);
        }
        setupRunning = false;
        setupEndedAt = engine::Time::time();
        co_return failWith.empty() ? engine::Result<void>::Ok() : engine::Result<void>::Fail(failWith);
    }
    void UpdateAfterChangingStage(engine::Ref<game::IGameStage> stage) override {
        stages.push_back(stage);
        stageHandedAt = engine::Time::time();
    }
    void ResetPlayerProfile() override {}
    void RecalculateBattlePower() override {}
    // A building set by the test is returned whatever items are asked for. Without one, the real
    // service's search runs with the same items.
    game::IBuilding* GetStorageBuilding(const std::vector<game::ItemPtr>& items = {}) override {
        return storageBuilding ? storageBuilding : PlayerLogic::GetStorageBuilding(items);
    }
    void Finish() { finish.SetResult(); }
    // The camp's storage building, when a test stands one.
    game::IBuilding* storageBuilding = nullptr;

    engine::CompletionSource<> finish;
    std::shared_ptr<game::GameLoadingOperation> operation;
    bool setupRunning = false;
    // Both times start at -1.0, meaning not happened yet. They are engine times, so a test can
    // compare them to see whether a stage was handed over before or after the set-up ended.
    double setupEndedAt = -1.0;
    double stageHandedAt = -1.0;
    std::string failWith;  // the set-up fails with this reason (design data that cannot be read)
    std::vector<engine::Ref<game::IGameStage>> stages;
};

// The service objects of the scene, in binding order, with the class each carries here.
struct ServiceObject {
    // The object's name in the scene and the class key in its components can differ:
    // "PlayerDataAndLogic" carries FakePlayerLogic and "NotificationsManager" carries
    // NotificationsController.
    const char* name;
    const char* component;
};
// ShellScene() writes the objects in this order, after the leading roots and the composition root,
// so moving a row changes the order of the roots in the scene file.
inline const std::vector<ServiceObject>& ServiceObjects() {
    static const std::vector<ServiceObject> objects{
        {"NetworkManager", "NetworkManager"},
        {"LocalRepository", "LocalRepository"},
        {"RemoteRepository", "RemoteRepository"},
        {"NotificationsManager", "NotificationsController"},
        {"CountryDetector", "CountryDetector"},
        {"DLCSystem", "DLCSystem"},
        {"UISystem", "UISystem"},
        {"GameFactory", "GameFactory"},
        {"GameData", "GameData"},
        {"PlayerDataAndLogic", "FakePlayerLogic"},
        {"GameScenarioSystem", "GameScenarioSystem"},
        {"GameController", "GameController"},
        {"HintSystem", "HintSystem"},
        {"DialogueSystem", "DialogueSystem"},
        {"OffersController", "OffersController"},
    };
    return objects;
}

// The static functions each change one field and keep the other defaults. To combine changes, or
// to set the extra fields or the DLC class, fill in a SceneOptions by hand.
struct SceneOptions {
    static SceneOptions Stage(std::string name) {
        SceneOptions o;
        o.initStageName = std::move(name);
        return o;
    }
    static SceneOptions Without(std::string objectName) {
        SceneOptions o;
        o.omit = std::move(objectName);
        return o;
    }
    static SceneOptions UISystem(std::string className) {
        SceneOptions o;
        o.uiSystemClass = std::move(className);
        return o;
    }
    static SceneOptions Leading(std::string roots) {
        SceneOptions o;
        o.leadingRoots = std::move(roots);
        return o;
    }

    std::string initStageName = "Location";
    // Compared with ServiceObject::name and not with the class, so the player service is left out
    // as "PlayerDataAndLogic".
    std::string omit;                      // a service object left out
    std::string uiSystemClass = "UISystem";
    std::string leadingRoots;              // put before the composition root, each followed by a comma
    std::string factoryFields;             // more fields of the factory, each preceded by a comma
    std::string controllerFields;          // more fields of the game controller, likewise
    std::string dlcClass = "DLCSystem";
};

// Joins text fragments without parsing or escaping them, so whatever the options carry must
// already be valid JSON at its place. Values such as "#fader" refer to an object by the id given
// in the closing block, so an id and its references have to change together.
inline std::string ShellScene(const SceneOptions& o) {
    // leadingRoots is pasted as it stands and the composition root follows directly, so without
    // the trailing comma the file would not parse.
    std::string roots = o.leadingRoots + R"({"name": "GameContextRoot", "components": {"GameContextRoot": {}}})";
    for (const ServiceObject& s : ServiceObjects()) {
        if (o.omit == s.name) continue;
        std::string fields = "{}";
        std::string component = s.component;
        // Matched by object name because the class may be swapped through uiSystemClass; a swapped
        // class still gets the fader reference. The factory and the controller are matched by
        // class.
        if (std::string(s.name) == "UISystem") {
            component = o.uiSystemClass;
            fields = R"({"_fader": "#fader"})";
        }
        if (std::string(s.name) == "DLCSystem") component = o.dlcClass;
        if (component == "GameFactory") {
            fields = R"({"_stageRoot3D": "#stageRoot3D", "_stageRootUI": "#stageRootUI")" + o.factoryFields + "}";
        }
        if (component == "GameController") {
            // With the initial stage "Location" and no extra fields this gives {"_initStageName":
            // "Location", "_loadingManager": "#loading"}. Extra fields land just before the
            // closing brace, hence their leading comma.
            fields = R"({"_initStageName": ")" + o.initStageName + R"(", "_loadingManager": "#loading")" + o.controllerFields + "}";
        }
        // The comma goes in front of each service, so skipping one with omit leaves neither a gap
        // nor a doubled comma.
        roots += ",\n" + std::string(R"({"name": ")") + s.name + R"(", "components": {")" + component + "\": " + fields + "}}";
    }
    // The objects the services refer to by id. The loading canvas and its error text start
    // inactive, while the fader starts at alpha 1. The loading canvas has sorting order 300
    // against the fader's 200, so the order between the two is fixed in the scene.
    roots += R"(,
        {"name": "Stage3DRoot", "id": "stageRoot3D"},
        {"name": "GameCanvas", "rect": {}, "components": {"Canvas": {}, "GraphicRaycaster": {}},
         "children": [{"name": "StageUIRoot", "id": "stageRootUI", "rect": {"anchors": "stretch"}}]},
        {"name": "FaderCanvas", "rect": {}, "components": {"Canvas": {"sortingOrder": 200}, "GraphicRaycaster": {}},
         "children": [{"name": "GameFader", "id": "fader", "rect": {"anchors": "stretch"},
                       "components": {"CanvasGroup": {"alpha": 1}, "Image": {}, "GameFader": {}}}]},
        {"name": "LoadingScreen", "id": "loading",
         "components": {"LoadingManager": {"_loadingCanvas": "#loadingCanvas", "_progressFill": "#progressFill",
                                           "_errorText": "#loadingError"}},
         "children": [{"name": "LoadingCanvas", "id": "loadingCanvas", "active": false, "rect": {},
                       "components": {"Canvas": {"sortingOrder": 300}},
                       "children": [{"name": "BarFill", "id": "progressFill", "rect": {},
                                     "components": {"Image": {"type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0}}},
                                    {"name": "ErrorText", "id": "loadingError", "active": false, "rect": {},
                                     "components": {"Text": {}}}]}]})";
    return "{\"roots\": [\n" + roots + "\n]}";
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : root(world.TempDir()) {
        // The scene file names the class as a string, so it must be registered before the loader
        // meets it.
        engine::ClassRegistry::Global().Register<FakePlayerLogic>("FakePlayerLogic");
        // The camp's two locations: the home camp and the generated one.
        WriteTemplate("Location_3d", R"({"components": {"Stage3d": {"_locations": ["#home", "#generated"]}},
            "children": [{"name": "Camp", "id": "home"}, {"name": "Generated", "id": "generated", "active": false}]})");
        WriteTemplate("Location_2d", R"({"rect": {}, "components": {"StageBase": {}}})");
    }
    // Templates come from this world's temporary folder, but the asset cache is reached statically
    // and is not tied to the fixture. Clearing it keeps a later test from being given a template
    // read from this one's folder.
    ~ShellTest() override { engine::Assets::ClearCache(); }

    // Creates the parent folders as needed and replaces an existing file, so a second Load() with
    // other options overwrites the scene. Binary mode keeps the text's line ends as written on
    // every platform.
    void WriteFile(const std::string& relative, const std::string& text) {
        std::filesystem::path file = std::filesystem::path(world.TempDir()) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteTemplate(const std::string& path, const std::string& json) { WriteFile("resources/" + path + ".json", json); }

    bool Load(const SceneOptions& options = {}) {
        WriteFile("scenes/Shell.json", ShellScene(options));
        return engine::SceneLoader::LoadScene(world.engine(), "Shell");
    }

    // Throws instead of returning null, so a test stops with a message at the lookup and callers
    // can use the reference without a check.
    template <class T> T& Find() {
        T* found = world.scene().FindFirst<T>(true);
        if (!found) throw std::runtime_error("the test scene has no such component");
        return *found;
    }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = world.scene().Find(path, true);
        if (!o) throw std::runtime_error("the test scene has no object " + path);
        return *o;
    }

    // Must stay declared before root: members are built in declaration order, and root is built
    // from world.TempDir().
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root;
};

} // namespace shelltest
