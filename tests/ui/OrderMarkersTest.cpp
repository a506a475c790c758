// The markers an order shows over its target in the shipped camp: the target marker and the
// progress line, made by the factory, each with an anchor under the target that goes with it.
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "tests/core/ShellTestScene.h"
#include "core/camera/CameraController2.h"
#include "engine/ui/Image.h"
#include "tests/orders/OrderFixture.h"
#include "ui/camp/OrderProgressLine.h"
#include "ui/camp/OrderProgressViewController.h"
#include "ui/camp/OrderTargetIcon.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kTree = "Stage3DRoot/Location_3d/Camp/Resources/Tree_12";

struct MarkedCamp : ShippedCamp {
    engine::GameObject* tree = nullptr;
    MarkedCamp() {
        Object("Stage3DRoot/Location_3d/CameraRig")->GetComponent<CameraController2>()->SetEnabled(false);
        tree = Object(kTree);
    }
    // How far above its target a marker hangs on the screen (the camera is 34 from the ground,
    // which drops world-anchored UI a little).
    float HeightOver(engine::GameObject& marker) {
        return ScreenRectOf(marker).center().y - ScreenPointOf(tree->transform()).y + 34.f / 15.f;
    }
};

// An order of the order tests, run by hand a second at a time: walk, 10 s of work, walk back.
struct RunningOrder {
    ordertest::Camp data;
    game::CharacterData& ch = data.Character("id-character-a");
    game::Order2ActorInBackground actor{&ch};
    std::unique_ptr<ordertest::TestOrder> order =
        std::make_unique<ordertest::TestOrder>(&data, engine::Vector3{0.f, 0.f, 12.f}, engine::Vector3{0.f, 0.f, 0.f});
    void Run(int seconds) {
        for (int i = 0; i < seconds && order->State() == game::Order2State::InAction; ++i) order->Update(1.f);
    }
};

} // namespace

TEST(OrderMarker, ItHangsOverItsTargetOnTheFirstLayerAndTakesItsAnchorAlong) {
    MarkedCamp camp;
    ASSERT_NE(camp.tree, nullptr);
    engine::GameObject* icon = camp.factory->CreateOrderTargetIcon(camp.tree->transform());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform().parent(), camp.uiSystem->GetLayerTransform(UISystemLayer::Layer1));
    engine::Transform* anchor = camp.tree->transform().Find("OrderTargetIconLabel");
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->position(), camp.tree->transform().position());
    EXPECT_EQ(icon->GetComponent<OrderTargetIcon>()->Target(), anchor);
    camp.world.Step();
    EXPECT_NEAR(camp.HeightOver(*icon), 130.f, 1.f);

    engine::Ref<engine::GameObject> anchorRef(&anchor->gameObject());
    camp.world.scene().Destroy(*icon);
    camp.world.Step(2);
    EXPECT_FALSE(anchorRef) << "the marker takes its anchor with it";
    ASSERT_TRUE(camp.Object(kTree)) << "and leaves the target";

    // A target that goes takes its marker with it.
    engine::Ref<engine::GameObject> second(camp.factory->CreateOrderTargetIcon(camp.tree->transform()));
    ASSERT_TRUE(second);
    camp.world.scene().Destroy(*camp.tree);
    camp.world.Step(2);
    EXPECT_FALSE(second);
}

// A scene of the shell tests whose factory makes its markers from templates that are no markers.
class WrongMarkers : public shelltest::ShellTest {
protected:
    WrongMarkers() {
        WriteTemplate("Widgets/Plain", R"({"rect": {}, "components": {}})");
    }
};

TEST_F(WrongMarkers, AMarkerTemplateThatIsNoMarkerIsAnErrorAndLeavesNoAnchor) {
    shelltest::SceneOptions o;
    o.factoryFields = R"(, "orderTargetIconTemplate": "Widgets/Plain", "orderTargetProgressLineTemplate": "Widgets/Plain")";
    o.leadingRoots = R"({"name": "Camera", "tag": "MainCamera", "components": {"Camera": {}}}, {"name": "Target"},)";
    ASSERT_TRUE(Load(o));
    world.Step();
    auto& factory = Find<GameFactory>();
    engine::GameObject& target = Object("Target");
    testsupport::LogCapture::ExpectError("has no OrderTargetIcon");
    EXPECT_EQ(factory.CreateOrderTargetIcon(target.transform()), nullptr);
    testsupport::LogCapture::ExpectError("has no OrderProgressLine");
    EXPECT_EQ(factory.CreateOrderProgressLine(target.transform(), nullptr), nullptr);
    world.Step();
    EXPECT_EQ(target.childCount(), 0u) << "no anchor is left on the target";
    EXPECT_EQ(world.scene().Find("Plain", true), nullptr);
}

TEST(OrderProgress, TheLineHangsHigherAndShowsTheStageItsOrderIsIn) {
    MarkedCamp camp;
    RunningOrder run;
    engine::GameObject* made = camp.factory->CreateOrderProgressLine(camp.tree->transform(), run.order.get());
    ASSERT_NE(made, nullptr);
    engine::Transform* anchor = camp.tree->transform().Find("OrderProgressIconLabel");
    ASSERT_NE(anchor, nullptr);
    auto* line = made->GetComponent<OrderProgressLine>();
    EXPECT_EQ(line->Target(), anchor);
    camp.world.Step();
    EXPECT_NEAR(camp.HeightOver(*made), 350.f, 1.f);

    engine::Transform& plate = line->View()->transform();
    auto fill = [&] { return plate.Find("Line/Fill")->gameObject().GetComponent<engine::Image>()->fillAmount(); };
    auto timer = [&] { return camp.TextOf(plate.Find("Watch/Timer")->gameObject()); };
    auto watch = [&] { return plate.Find("Watch")->gameObject().activeSelf(); };

    run.order->SetActor(&run.actor);
    const struct {
        const char* stage;
        int seconds;  // run before looking
        float fill;
        bool watch;
        const char* timer;
    } stages[] = {
        {"walking there", 1, 0.f, false, ""},
        {"working, 4 s in", 8, 4.f / 11.f, true, "00:00:07"},
        {"carrying back", 9, 1.f, true, "00:00:00"},
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(s.stage);
        run.Run(s.seconds);
        camp.world.StepSeconds(0.5);  // the view looks twice a second
        EXPECT_NEAR(fill(), s.fill, 0.01f);
        EXPECT_EQ(watch(), s.watch);
        if (s.watch) {
            EXPECT_EQ(timer(), s.timer);
        }
    }

    // The order ends (here: its owner drops it) while the line still shows: the line stops
    // reading it and the marker stays harmless until its owner removes it.
    run.order.reset();
    camp.world.StepSeconds(1.5);
    EXPECT_EQ(line->View()->Order(), nullptr);
    engine::Ref<engine::GameObject> anchorRef(&anchor->gameObject());
    camp.world.scene().Destroy(*made);
    camp.world.Step(2);
    EXPECT_FALSE(anchorRef);
}
