/*
 * Writes small scene files into the fixture's folder, loads them through SceneLoader and checks
 * the resulting hierarchy, wake order, references and survivors. Order is read from the shared
 * journal, which the Journal and ContextRoot components write as their callbacks run. A load wakes
 * the objects before it returns, while Start waits for the next world.Step(). The last test checks
 * that a failed load leaves the current scene in place.
 */
#include "LogCapture.h"
#include "engine/assets/SceneLoader.h"
#include "engine/reflect/Container.h"
#include "tests/engine/assets/AssetTestFixture.h"

using namespace engine;
using namespace reflecttest;
using assettest::AssetTest;
using testsupport::LogCapture;

namespace {

using Scenes = AssetTest;

// Every object of the scene as "path#siblingIndex", in hierarchy order.
std::vector<std::string> Layout(Scene& scene) {
    std::vector<std::string> out;
    // The index tells apart siblings with the same path, such as Mid/b#0 and Mid/b#1.
    scene.ForEachObject([&](GameObject& o) { out.push_back(o.GetPath() + "#" + std::to_string(o.GetSiblingIndex())); });
    return out;
}

// The names are out of alphabetical order, one object is inactive and two siblings share a name,
// so sorting, skipping or merging objects would change the layout.
const char* kOrderScene = R"({
    "name": "Main",
    "roots": [
        {"name": "Zeta", "children": [{"name": "c"}, {"name": "b", "active": false, "children": [{"name": "x"}]}, {"name": "a"}]},
        {"name": "Alpha"},
        {"name": "Mid", "children": [{"name": "b"}, {"name": "b"}]}
    ]
})";

} // namespace

TEST_F(Scenes, HierarchyPathsAndSiblingOrderAreTheFilesOnEveryLoad) {
    WriteScene("Main", kOrderScene);
    ASSERT_TRUE(SceneLoader::LoadScene(world.engine(), "Main"));
    // Parents come before their children, and the inactive Zeta/b is listed with its child x. A
    // root's index counts roots alone: Alpha is #1 although five objects precede it.
    const std::vector<std::string> expected{"Zeta#0", "Zeta/c#0", "Zeta/b#1", "Zeta/b/x#0", "Zeta/a#2",
                                            "Alpha#1", "Mid#2", "Mid/b#0", "Mid/b#1"};
    EXPECT_EQ(world.scene().name(), "Main");
    EXPECT_EQ(Layout(world.scene()), expected);
    // Reload takes no name; it loads the current scene again from its file.
    ASSERT_TRUE(SceneLoader::ReloadScene(world.engine()));
    EXPECT_EQ(Layout(world.scene()), expected);
}

TEST_F(Scenes, TheCompositionRootWakesFirstAndEveryWakeComesBeforeAnyStart) {
    // The composition root stands last in the file, so waking first cannot be a result of file
    // order.
    WriteScene("Main", R"({"roots": [
        {"name": "A", "components": {"Journal": {}}, "children": [{"name": "A1", "components": {"Journal": {}}}]},
        {"name": "B", "components": {"Journal": {}}},
        {"name": "GameContextRoot", "components": {"ContextRoot": {}}}
    ]})");
    ASSERT_TRUE(SceneLoader::LoadScene(world.engine(), "Main"));
    // An object gets Create and Activate together before the next one wakes, and a parent comes
    // before its children.
    const std::vector<std::string> woken{"GameContextRoot:Create", "GameContextRoot:Activate", "A:Create", "A:Activate",
                                         "A1:Create", "A1:Activate", "B:Create", "B:Activate"};
    EXPECT_EQ(JournalLog(), woken);
    world.Step();
    std::vector<std::string> all = woken;
    // Start follows in the same order as waking, but only once a step runs.
    for (const char* s : {"GameContextRoot:Start", "A:Start", "A1:Start", "B:Start"}) all.push_back(s);
    EXPECT_EQ(JournalLog(), all);
    // The root keeps its place in the file's order.
    EXPECT_EQ(world.scene().GetRoot(2)->GetName(), "GameContextRoot");
}

TEST_F(Scenes, TheCompositionRootCanBindEveryObjectBeforeTheyWake) {
    // Objects exist (built, not yet woken) when the root's OnCreate binds them.
    struct Binder : ContextRoot {
        Container container;
        ITalker* resolved = nullptr;
        void OnCreate() override {
            // The binding goes by object name, and Voice has not woken at this point. It works
            // because the load builds all the roots before it wakes the first.
            container.Bind<ITalker>("Voice");
            resolved = container.Resolve<ITalker>();
        }
    };
    // The class must be registered under the name the scene uses before the load.
    // CompositionRoot() marks it as one to wake ahead of the others.
    ClassRegistry::Global().Register<Binder>("SceneTestBinder").CompositionRoot();
    WriteScene("Main", R"({"roots": [
        {"name": "Services", "children": [{"name": "Voice", "components": {"Talker": {}}}]},
        {"name": "GameContextRoot", "components": {"SceneTestBinder": {}}}
    ]})");
    ASSERT_TRUE(SceneLoader::LoadScene(world.engine(), "Main"));
    auto* binder = world.scene().Find("GameContextRoot")->GetComponent<Binder>();
    ASSERT_NE(binder->resolved, nullptr);
    EXPECT_EQ(binder->resolved->Talk(), "hello from Voice");
}

TEST_F(Scenes, ReferencesCrossRootsAndReloadKeepsOnlySurvivors) {
    WriteScene("Main", R"({"roots": [
        {"name": "Holder", "components": {"Needy": {"_must": "#label"}}},
        {"name": "Keeper", "surviveSceneLoad": true},
        {"name": "Shelf", "children": [{"name": "Label", "id": "label", "components": {"Label": {"_text": "on the shelf"}}}]}
    ]})");
    ASSERT_TRUE(SceneLoader::LoadScene(world.engine(), "Main"));
    // Holder comes before Shelf in the file, so '#label' points forward into another root and can
    // be resolved only when both are built.
    Needy* needy = world.scene().Find("Holder")->GetComponent<Needy>();
    ASSERT_TRUE(needy->must);
    EXPECT_EQ(needy->must->text, "on the shelf");
    EXPECT_TRUE(world.scene().Find("Keeper")->surviveSceneLoad);

    auto& runtime = world.Create("MadeAtRunTime");
    runtime.surviveSceneLoad = true;
    // A Ref turns false when its object is destroyed, so it can be tested after the reload. The
    // raw needy pointer must not be used from there on.
    Ref<GameObject> runtimeRef(&runtime);
    Ref<Needy> oldNeedy(needy);
    world.Step();
    ASSERT_TRUE(SceneLoader::ReloadScene(world.engine()));
    EXPECT_FALSE(oldNeedy);
    ASSERT_TRUE(runtimeRef);
    // The file's roots keep their indices; what came across follows them.
    std::vector<std::string> roots;
    for (size_t i = 0; i < world.scene().rootCount(); ++i) roots.push_back(world.scene().GetRoot(i)->GetName());
    // Keeper appears twice: the file builds a new one at index 1, and the old one survives at
    // index 3. Three roots from the file and two survivors make five.
    EXPECT_EQ(roots, (std::vector<std::string>{"Holder", "Keeper", "Shelf", "Keeper", "MadeAtRunTime"}));
    // A survivor must report the scene it now lives in, not the one it came from.
    EXPECT_EQ(&world.scene().GetRoot(4)->scene(), &world.scene());
}

TEST_F(Scenes, AMissingOrBrokenSceneKeepsTheCurrentOne) {
    world.Create("StillHere");
    LogCapture::ExpectError("No scene file");
    // A failed load logs two errors: the cause, and then the scene that could not be loaded.
    LogCapture::ExpectError("Cannot load scene 'Nowhere'");
    EXPECT_FALSE(SceneLoader::LoadScene(world.engine(), "Nowhere"));
    WriteScene("Broken", R"({"roots": [{"name": "X", "components": {"Nope": {}}}]})");
    // The message gives the file, the object's name and the key path, here the first entry of
    // roots.
    LogCapture::ExpectError("Broken.json: X: roots[0].components.Nope: unknown class 'Nope'");
    LogCapture::ExpectError("Cannot load scene 'Broken'");
    EXPECT_FALSE(SceneLoader::LoadScene(world.engine(), "Broken"));
    // Neither failure has touched the objects of the current scene.
    EXPECT_NE(world.scene().Find("StillHere"), nullptr);
}
