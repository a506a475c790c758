/*
 * Builds game stages from JSON templates on a loaded shell scene and checks what becomes of them.
 * A stage name stands for two templates, the name with _2d for the part under the UI root and with
 * _3d for the part under the scene root. The tests write any special templates before the stage is
 * created, ask GameFactory for the stage, and then look up the live objects by path. The later
 * tests drive the returned stage through starting, activation and finishing, and step the world
 * where the effect needs a frame to show.
 */
#include "LogCapture.h"
#include "ShellTestScene.h"
#include "app/compose/GameFactory.h"
#include "core/camera/CameraController2.h"
#include "core/popups/UISystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "location/ICampStage.h"
#include "location/ObjectSelectorLocation.h"
#include "location/Stage3d.h"
#include "location/StageBase.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

// The scene's UI system, counting the stage UIs it was asked to take the layers of.
class CountingUISystem : public UISystem {
public:
    // The call is recorded first and then passed to the base class, so the layers are still set up
    // as usual while the test counts.
    void SetupLayersFor(engine::GameObject& root) override {
        layerRoots.emplace_back(&root);
        UISystem::SetupLayersFor(root);
    }
    // One entry for each call, in order and with repeats kept, so the size tells how often the
    // layers were set up.
    std::vector<engine::Ref<engine::GameObject>> layerRoots;
};

using StageFactory = ShellTest;
using Stage = ShellTest;

} // namespace

TEST_F(StageFactory, BuildsBothPartsUnderTheirRootsAndJoinsThem) {
    ASSERT_TRUE(Load());
    IGameStage* stage = Find<GameFactory>().CreateGameStage("Location");
    ASSERT_NE(stage, nullptr);
    engine::GameObject& uiRoot = Object("GameCanvas/StageUIRoot");
    engine::GameObject& sceneRoot = Object("Stage3DRoot");
    ASSERT_EQ(uiRoot.childCount(), 1u);
    ASSERT_EQ(sceneRoot.childCount(), 1u);
    EXPECT_EQ(uiRoot.GetChild(0)->GetName(), "Location_2d");
    // The returned interface pointer is the StageBase component sitting on the UI part itself. The
    // cast brings both pointers to one type before they are compared.
    EXPECT_EQ(dynamic_cast<StageBase*>(stage), uiRoot.GetChild(0)->GetComponent<StageBase>());
    // The join between the halves: the stage on the UI side hands out the Stage3d component of the
    // scene side.
    EXPECT_EQ(ICampStage::Of(stage)->GetStage3d(), sceneRoot.GetChild(0)->GetComponent<Stage3d>());

    // The UI part fills its parent.
    auto* rect = dynamic_cast<engine::RectTransform*>(&uiRoot.GetChild(0)->transform());
    ASSERT_NE(rect, nullptr);
    // Anchors at 0 and 1 tie the corners to the parent's corners and zero offsets add no margin,
    // so the part has the size of its parent and follows it when that changes.
    EXPECT_EQ(rect->anchorMin(), (engine::Vector2{0.f, 0.f}));
    EXPECT_EQ(rect->anchorMax(), (engine::Vector2{1.f, 1.f}));
    EXPECT_EQ(rect->offsetMin(), (engine::Vector2{0.f, 0.f}));
    EXPECT_EQ(rect->offsetMax(), (engine::Vector2{0.f, 0.f}));
    EXPECT_EQ(rect->localScale(), (engine::Vector3{1.f, 1.f, 1.f}));
}

TEST_F(StageFactory, AStageWithAMissingPartBuildsNothingAndNamesThePart) {
    const struct {
        const char* stage;
        const char* part;  // the one template written
        const char* missing;
    } cases[] = {{"OnlyScene", "OnlyScene_3d", "OnlyScene_2d"}, {"OnlyUI", "OnlyUI_2d", "OnlyUI_3d"}};
    ASSERT_TRUE(Load());
    // Both cases below log an error on purpose, so it is announced before the first of them runs.
    LogCapture::ExpectError("Cannot create stage");
    // The two cases share one scene. A half left behind by the first would also upset the counts
    // of the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        // Only one half gets a template. For "OnlyScene" that is OnlyScene_3d, so the search for
        // OnlyScene_2d has to fail.
        WriteTemplate(c.part, R"({"rect": {}, "components": {"StageBase": {}}})");
        EXPECT_EQ(Find<GameFactory>().CreateGameStage(c.stage), nullptr);
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, std::string("no template '") + c.missing + "'"));
        // Both roots must be empty, including the one whose template does exist: a half is not
        // left standing alone.
        EXPECT_EQ(Object("GameCanvas/StageUIRoot").childCount(), 0u);
        EXPECT_EQ(Object("Stage3DRoot").childCount(), 0u);
    }
}

TEST_F(Stage, FinishingRaisesItsEventWhileBothPartsStillStandThenRemovesThem) {
    ASSERT_TRUE(Load());
    IGameStage* stage = Find<GameFactory>().CreateGameStage("Location");
    ASSERT_NE(stage, nullptr);
    // These are Ref handles and not plain pointers because the objects are destroyed during the
    // test, and a Ref can still be asked afterwards whether its object lives.
    engine::Ref<engine::GameObject> ui(&Object("GameCanvas/StageUIRoot/Location_2d"));
    engine::Ref<engine::GameObject> part(&Object("Stage3DRoot/Location_3d"));
    std::string next;
    bool partsStood = false;
    engine::Disposable token = stage->OnStageFinished().Subscribe([&](std::string name) {
        next = name;
        // Read inside the handler, because only there can the test see the moment of the event. A
        // part that is already marked for destruction counts as gone.
        partsStood = ui && part && !ui->IsDestroyPending() && !part->IsDestroyPending();
    });
    stage->GoToStage("Map");
    EXPECT_EQ(next, "Map");
    EXPECT_TRUE(partsStood);
    // The removal is checked after a frame has run; the handles then read as false.
    world.Step();
    EXPECT_FALSE(ui);
    EXPECT_FALSE(part);
}

TEST_F(Stage, ActivationShowsBothPartsAndSetsTheLayersUpUnderItsUIEachTime) {
    // The scene names its UI system by this string, so the class has to be registered before Load
    // builds the scene.
    engine::ClassRegistry::Global().Register<CountingUISystem>("CountingUISystem");
    ASSERT_TRUE(Load(shelltest::SceneOptions::UISystem("CountingUISystem")));
    IGameStage* stage = Find<GameFactory>().CreateGameStage("Location");
    ASSERT_NE(stage, nullptr);
    stage->StartStage();
    engine::GameObject& ui = Object("GameCanvas/StageUIRoot/Location_2d");
    engine::GameObject& part = Object("Stage3DRoot/Location_3d");
    auto& uiSystem = Find<CountingUISystem>();

    stage->Activate(false);
    EXPECT_FALSE(ui.activeSelf());
    EXPECT_FALSE(part.activeSelf());
    // The list is still empty here, which also shows that neither creating nor starting the stage
    // nor switching it off had asked for the layers.
    EXPECT_TRUE(uiSystem.layerRoots.empty());
    stage->Activate(true);
    // Switching off in between makes the next call a real second activation. Two activations and
    // one deactivation must give two entries, not three.
    stage->Activate(false);
    stage->Activate(true);
    EXPECT_TRUE(ui.activeSelf());
    EXPECT_TRUE(part.activeSelf());
    // An assertion rather than an expectation, since the next lines index the list.
    ASSERT_EQ(uiSystem.layerRoots.size(), 2u);
    EXPECT_EQ(uiSystem.layerRoots[0].Get(), &ui);
    EXPECT_EQ(uiSystem.layerRoots[1].Get(), &ui);
}

TEST_F(Stage, TakesTheCameraRigOfItsScenePartAndHasNoSelectorOfItsOwn) {
    // "#cam" refers to the child with the id "cam", so the rig's camera field is filled from the
    // same template. No selector is written, which is why the last check expects null.
    WriteTemplate("Location_3d", R"({"components": {"Stage3d": {}},
        "children": [{"name": "Rig", "components": {"CameraController2": {"myCamera": "#cam"}},
                      "children": [{"name": "Cam", "id": "cam", "components": {"Camera": {}}}]}]})");
    ASSERT_TRUE(Load());
    IGameStage* stage = Find<GameFactory>().CreateGameStage("Location");
    ASSERT_NE(stage, nullptr);
    // The rig is available straight after creation; StartStage has not been called in this test.
    EXPECT_EQ(stage->GetCameraController(), Object("Stage3DRoot/Location_3d/Rig").GetComponent<CameraController2>());
    EXPECT_EQ(ICampStage::Of(stage)->GetObjectSelectorLocation(), nullptr);
}

TEST_F(Stage, StartingSetsItsRigAndSelectorUpSoADragPansInsideTheBounds) {
    // The rig is tilted by 50 degrees with its camera 15 units back along the rig's own z axis.
    // The ground box is 1 high and centred at -0.5, so its top lies at height 0. Min and Max limit
    // the rig to -2 to 2 on both x and z.
    WriteTemplate("Location_3d", R"({"components": {"Stage3d": {}}, "children": [
        {"name": "Rig", "transform": {"rotation": [50, 0, 0]},
         "components": {"CameraController2": {"myCamera": "#cam", "_groundLayer": {"names": ["Ground"]}}},
         "children": [{"name": "Cam", "id": "cam", "transform": {"position": [0, 0, -15]}, "components": {"Camera": {}}}]},
        {"name": "Input", "rect": {}, "components": {"Canvas": {}, "GraphicRaycaster": {}},
         "children": [{"name": "Selector", "rect": {"anchors": "stretch"},
                       "components": {"Image": {}, "ObjectSelectorLocation": {}, "BaseTapEventsSender": {}}}]},
        {"name": "Camp", "children": [
            {"name": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0]},
             "components": {"BoxCollider": {"size": [100, 1, 100]}}},
            {"name": "Bounds", "components": {"CameraBounderMinMax": {"_minPositionTr": "#min", "_maxPositionTr": "#max"}},
             "children": [{"name": "Min", "id": "min", "transform": {"position": [-2, 0, -2]}},
                          {"name": "Max", "id": "max", "transform": {"position": [2, 0, 2]}}]}]}]})");
    ASSERT_TRUE(Load());
    IGameStage* stage = Find<GameFactory>().CreateGameStage("Location");
    ASSERT_NE(stage, nullptr);
    auto* selector = Object("Stage3DRoot/Location_3d/Input/Selector").GetComponent<ObjectSelectorLocation>();
    EXPECT_EQ(ICampStage::Of(stage)->GetObjectSelectorLocation(), selector);
    // Starting is what hands the rig to the selector, so the drag below must come after it.
    stage->StartStage();
    CameraController2* rig = stage->GetCameraController();
    EXPECT_EQ(selector->CameraController(), rig);

    // A long drag to the left pulls the rig far to the right: it stops at the bounds. (The fader
    // that covers the start goes first, as start-up takes it away.)
    world.scene().Destroy(Object("FaderCanvas"));
    world.Step();
    auto& input = world.engine().GetSystem<engine::InputSystem>();
    // Press, move and release are each followed by a step, so they are handled in separate frames.
    // The pointer goes from x 900 to x 100, 800 pixels to the left, at a constant height of 300.
    input.Inject(engine::InputEvent::PointerDown(0, {900.f, 300.f}));
    world.Step();
    input.Inject(engine::InputEvent::PointerMove(0, {100.f, 300.f}));
    world.Step();
    input.Inject(engine::InputEvent::PointerUp(0, {100.f, 300.f}));
    // Two seconds pass after the release, so the position is read where the rig has come to rest.
    world.StepSeconds(2.0);
    // The x value is that of the Max child, 2. The drag had no vertical part, so z stays at 0.
    EXPECT_NEAR(rig->transform().position().x, 2.f, 1e-3f);
    EXPECT_NEAR(rig->transform().position().z, 0.f, 1e-3f);
}
