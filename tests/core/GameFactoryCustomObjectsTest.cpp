// What the factory makes for the camp objects: a state's bubble on its own layer over the object,
// the repaired van's bubble, and the militant stumps the story flag asks for.
#include "LogCapture.h"
#include "ShellTestScene.h"
#include "app/compose/GameFactory.h"
#include "core/Constants.h"
#include "core/ICustomObjectPopup.h"
#include "core/popups/UISystem.h"
#include "core/worldui/UIFollowToWorldObject.h"
#include "data/orders/IOrderTargets.h"

using namespace game;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

// Answers for the van's bubble and counts Setup calls, so a test can tell one set-up from none or
// two.
class TestVanBubble : public BasePopup, public IVanInteractionPopup {
public:
    void Setup() override { ++setups; }
    void OnClick() override {}
    engine::Event<>& OnVanUpgradePressed() override { return pressed; }
    int setups = 0;
    engine::Event<> pressed;
};

struct VanView : ICustomObjectView {
    // Not owned, and null until the test sets it. It serves as both the object's transform and its
    // contact point, so it must be set before the view goes to the factory.
    engine::Transform* node = nullptr;
    std::string id = "id-custom-object-van";
    const std::string& Id() const override { return id; }
    engine::Transform* ObjectTransform() const override { return node; }
    engine::Transform* ContactTr() const override { return node; }
    std::string ActualOrderProcessTitleTextId() const override { return ""; }
    void SetActionEffects(bool) override {}
};

class CampObjectsFactory : public ShellTest {
protected:
    CampObjectsFactory() {
        engine::ClassRegistry::Global().Register<TestVanBubble>("TestVanBubble");
        // Layer1 is the default layer, so a bubble that ends up under Layer2 shows that its own
        // layer field was followed and not the default.
        WriteTemplate("Location_2d", R"({"rect": {}, "components": {"StageBase": {}}, "children": [
            {"name": "PopupLayer1", "rect": {"anchors": "stretch"}, "components": {"LayerTagProvider": {"_layer": "Layer1", "_isDefaultLayer": true}}},
            {"name": "PopupLayer2", "rect": {"anchors": "stretch"}, "components": {"LayerTagProvider": {"_layer": "Layer2"}}}]})");
        WriteTemplate("Bubbles/OnLayer2", R"({"rect": {}, "components": {"CustomObjectPopupBase": {"layer": "Layer2"}}})");
        // Differs from the good bubble in its component only: it is a popup on the same layer, but
        // not a custom object's bubble.
        WriteTemplate("Bubbles/NotABubble", R"({"rect": {}, "components": {"BasePopup": {"layer": "Layer2"}}})");
        WriteTemplate(std::string(Constants::VAN_INTERACTION_POPUP), R"({"rect": {}, "components": {"TestVanBubble": {"layer": "Layer1"}}})");
        WriteTemplate("Objects/Trunk", R"({"components": {}})");
    }

    // Loads the scene and runs start-up until the camp stage exists, then registers the stage's
    // layers with the UI system. Returns false if the load fails or Layer2 cannot be found, so
    // tests assert on it before using factory or ui.
    bool LoadCamp() {
        shelltest::SceneOptions o;
        // Both strings are spliced into the scene's JSON: the fields follow existing ones and so
        // begin with a comma, while the roots come before others and so end with one.
        o.factoryFields = R"(, "cinematicTrunkTemplate": "Objects/Trunk")";
        o.leadingRoots = R"({"name": "CommonResources", "children": [{"name": "OtherObjects"}]},
            {"name": "Camera", "tag": "MainCamera", "transform": {"position": [0, 10, -10]}, "components": {"Camera": {}}},)";
        if (!Load(o)) return false;
        // The player service begins its set-up in this frame; Finish needs that to have happened.
        // The 3 s that follow outlast the loading sequence, which ends about 2.7 s after the
        // set-up does.
        world.Step();
        Find<shelltest::FakePlayerLogic>().Finish();
        world.StepSeconds(3.0);  // the camp stage stands
        factory = &Find<GameFactory>();
        ui = &Find<UISystem>();
        ui->SetupLayersFor(Object("GameCanvas/StageUIRoot/Location_2d"));  // as an active stage has it
        return ui->GetLayerTransform(UISystemLayer::Layer2) != nullptr;
    }

    GameFactory* factory = nullptr;
    UISystem* ui = nullptr;
};

} // namespace

TEST_F(CampObjectsFactory, AStatesBubbleGoesOnItsOwnLayerOverTheObjectWithoutOpeningAsAPopup) {
    ASSERT_TRUE(LoadCamp());
    engine::GameObject& well = world.Create("Well");
    // Compared with the count before the call, not with zero, so popups already open do not
    // matter.
    const size_t openBefore = ui->GetOpenedPopups().size();
    ICustomObjectPopup* bubble = factory->CreateCustomObjectPopup(engine::TemplateRef("Bubbles/OnLayer2"), well.transform());
    ASSERT_NE(bubble, nullptr);
    auto& object = dynamic_cast<engine::Component*>(bubble)->gameObject();
    EXPECT_EQ(object.parent(), &ui->GetLayerTransform(UISystemLayer::Layer2)->gameObject());
    EXPECT_EQ(bubble->ObjectTr(), &well.transform());
    EXPECT_NE(object.GetComponent<UIFollowToWorldObject>(), nullptr);
    EXPECT_EQ(ui->GetOpenedPopups().size(), openBefore);

    // A template that is no bubble, or none at all, makes nothing.
    LogCapture::ExpectError("no custom object's bubble");
    EXPECT_EQ(factory->CreateCustomObjectPopup(engine::TemplateRef("Bubbles/NotABubble"), well.transform()), nullptr);
    LogCapture::ExpectError("Bubbles/Missing");
    LogCapture::ExpectError("missing template");
    EXPECT_EQ(factory->CreateCustomObjectPopup(engine::TemplateRef("Bubbles/Missing"), well.transform()), nullptr);
    // Lets a frame pass so that anything destroyed at its end is not counted. The one child left
    // is the first bubble, so the rejected template left nothing on the layer.
    world.Step();
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Layer2)->gameObject().childCount(), 1u);
}

TEST_F(CampObjectsFactory, TheRepairedVansBubbleOpensOverTheVanSetUp) {
    ASSERT_TRUE(LoadCamp());
    engine::GameObject& vanObject = world.Create("Van");
    VanView van;
    van.node = &vanObject.transform();
    auto* bubble = dynamic_cast<TestVanBubble*>(factory->CreateVanInteractionPopup(van));
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->setups, 1);
    EXPECT_NE(bubble->gameObject().GetComponent<UIFollowToWorldObject>(), nullptr);
    // Unlike a state's bubble, this one does count as an opened popup, and as the latest of them.
    EXPECT_EQ(ui->GetOpenedPopups().back(), bubble);
}

TEST_F(CampObjectsFactory, TheMilitantStumpsStandOnlyWhileTheStoryFlagAsksForThem) {
    ASSERT_TRUE(LoadCamp());
    auto& logic = Find<shelltest::FakePlayerLogic>();
    logic.Inject();  // the real set-up's first step, which this one leaves out
    engine::GameObject& ring = Object("CommonResources/OtherObjects");
    logic.CreateSuperCustomObjects();
    // The flag has not been set yet, so the call must add nothing.
    EXPECT_EQ(ring.childCount(), 0u);
    logic.SetParameter(PlayerLogic::SHOW_MILITANT_STUMPS_PARAMETER, "1", false);
    logic.CreateSuperCustomObjects();
    ASSERT_EQ(ring.childCount(), 3u);
    // On a ring of 2.5 around their cutscene's centre, the first one due east of it.
    const engine::Vector3 first = ring.GetChild(0)->transform().position();
    // The first stump sits at angle zero, so the whole radius of 2.5 goes to x and z stays at the
    // centre's value.
    EXPECT_NEAR(first.x, PlayerLogic::kMilitantStumpsCentre.x + 2.5f, 1e-4f);
    EXPECT_NEAR(first.z, PlayerLogic::kMilitantStumpsCentre.z, 1e-4f);
}
