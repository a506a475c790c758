// The tap bubbles over camp objects, opened through the factory in the shipped camp: where they
// hang and how high, what a tap does (once), when they go, and the building bubble's buttons.
#include "ShippedCamp.h"
#include "core/ISelectable.h"
#include "core/camera/CameraController2.h"
#include "core/popups/InfoPopup.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/ObjectInteractionPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// Tests open a bubble over the object at this path, compare against it and destroy it, so the
// shipped camp must hold an object exactly here.
constexpr const char* kTree = "Stage3DRoot/Location_3d/Camp/Resources/Tree_03";

// The camp with its camera rig held still, so a test may place the camera itself.
struct StillCamp : ShippedCamp {
    engine::Transform* rig = nullptr;
    engine::Transform* camera = nullptr;

    StillCamp() {
        engine::GameObject* rigObject = Object("Stage3DRoot/Location_3d/CameraRig");
        rigObject->GetComponent<CameraController2>()->SetEnabled(false);
        rig = &rigObject->transform();
        // CameraAt writes a local position on this transform, so the distance it sets is counted
        // from the camera's parent and not from the world's origin.
        camera = &engine::Camera::main()->transform();
    }
    // The camera this far from the ground along its view (the rig stands on the ground).
    void CameraAt(float distance) { camera->SetLocalPosition({0.f, 0.f, -distance}); }

    // The click action keeps a reference to `taps`, so the counter must stay alive for as long as
    // the bubble can be tapped. A fatal assertion cannot be used in a function that returns a
    // value, so this one only records the failure and each caller asserts on the result before
    // using it.
    ObjectInteractionPopup* OpenOverTree(int& taps) {
        engine::Transform& tree = Object(kTree)->transform();
        auto* bubble = dynamic_cast<ObjectInteractionPopup*>(factory->CreateObjectInteractionPopup(
            tree, 90.f, "Tree", engine::SpriteRef("Icons/Items/tool-axe1"), [&taps] { ++taps; }));
        EXPECT_NE(bubble, nullptr);
        return bubble;
    }
};

// A building of the camp as the bubble reads it.
class TestBuilding : public engine::Component, public IBuilding, public ISelectable {
public:
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    // Inside this class the plain name BuildingProfile means this method, so the type has to be
    // written with its namespace. The engine's Transform below is qualified for the same reason.
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popupPath; }
    // Answers from a field that a test may change while the bubble is open, which is how the move
    // button's refresh is exercised.
    bool IsEnabledToMove() const override { return movable; }
    float InteractionIconSize() const override { return 200.f; }
    const engine::SpriteRef& InteractionSprite() const override { return sprite; }
    void Select() override {}
    void Deselect() override {}

    std::string id = "b-workbench", popupPath;
    // Counted from zero: 1 is shown to the player as "Level 2", and with a profile of three rows 2
    // is the last level.
    int level = 0;
    bool movable = true;
    // Borrowed. BuildingCamp owns the profile and must point this at the new one whenever it swaps
    // it.
    const game::BuildingProfile* profile = nullptr;
    engine::SpriteRef sprite{"Icons/Buildings/workbench"};
};

// A workbench profile of `rows` levels.
std::unique_ptr<BuildingProfile> Workbench(int rows, bool upgradable) {
    auto profile = std::make_unique<BuildingProfile>();
    profile->SetId("id-building-workbench");
    profile->SetName("text-id-building-workbench-name");
    profile->SetIsUpgradableBuilding(upgradable);
    // The rows are default-made, as only their number matters here: 3 rows give the levels 0, 1
    // and 2.
    profile->SetBuildingLevels(std::vector<BuildingProfile::BuildingLevel>(static_cast<size_t>(rows)));
    return profile;
}

// The building exists from the start but its bubble does not, so a test can set the level and
// profile first and then call Open. The other helpers need the open bubble.
struct BuildingCamp : StillCamp {
    std::unique_ptr<BuildingProfile> profile = Workbench(3, true);
    TestBuilding* building = nullptr;
    BuildingInteractionPopup* bubble = nullptr;
    int bodyTaps = 0;

    BuildingCamp() {
        engine::GameObject& object = world.Create("Workbench", Object(uitest::kCamp));
        object.transform().SetPosition({2.f, 0.f, 3.f});
        building = object.AddComponent<TestBuilding>();
        building->profile = profile.get();
    }
    // A failed assertion here leaves only this method and not the calling test. The step gives the
    // new bubble a frame before its parts are read or tapped.
    void Open() {
        bubble = dynamic_cast<BuildingInteractionPopup*>(factory->CreateBuildingInteractionPopup(*building, [this] { ++bodyTaps; }));
        ASSERT_NE(bubble, nullptr);
        world.Step();
    }
    // The path is taken below TopPart and must exist, as the result is used without a check.
    engine::GameObject& Part(const std::string& path) { return bubble->transform().Find("TopPart/" + path)->gameObject(); }
    engine::Button& ButtonOf(const std::string& name) { return *Part(name).GetComponent<engine::Button>(); }
    bool Greyed(const std::string& name) { return Part(name).GetComponent<engine::Image>()->greyed(); }
    // Gives an empty string both when no info popup is open and when it has no banner text, so an
    // expected "" stands for "no notice shown".
    std::string InfoShown() {
        auto* info = world.scene().FindFirst<InfoPopup>();
        engine::Transform* text = info ? info->transform().Find("Banner/Text") : nullptr;
        return text ? TextOf(text->gameObject()) : "";
    }
};

} // namespace

// The expected height is 45 * 60 / distance: 45 at 60, 90 at 30 and about 79.41 at 34. The cases
// share one bubble and must run in this order, because the sky case expects the height left by the
// one before it.
TEST(InteractionBubble, ItRisesAboveItsObjectAsFarAsTheCameraIsNearTheGround) {
    StillCamp camp;
    int taps = 0;
    ObjectInteractionPopup* bubble = camp.OpenOverTree(taps);
    ASSERT_NE(bubble, nullptr);
    const struct {
        const char* name;
        std::function<void()> place;
        float height;
    } cases[] = {
        {"at the reference distance", [&] { camp.CameraAt(60.f); }, 45.f},
        {"twice as near", [&] { camp.CameraAt(30.f); }, 90.f},
        {"as the camp opens", [&] { camp.CameraAt(34.f); }, 45.f * 60.f / 34.f},
        // The ray finds no ground: the bubble stays as it was rather than vanish or blow up.
        {"looking at the sky",
         [&] {
             // The lift keeps the camera itself above the ground. It still hangs 34 behind the
             // rig, and with the view tilted 10 degrees up that is 34 * sin(10), about 5.9, lower
             // than the rig. From a height of 10 it ends near 4.1, whereas from 0 it would be
             // under the ground and its upward ray would hit it.
             camp.rig->SetPosition({0.f, 10.f, 0.f});
             camp.rig->SetLocalEulerAngles({-10.f, 0.f, 0.f});
         },
         45.f * 60.f / 34.f},
        {"back down",
         [&] {
             // Puts the rig back on the ground, so that the distance of 60 is once more the whole
             // way along the view and the height returns to 45.
             camp.rig->SetPosition({0.f, 0.f, 1.5f});
             camp.rig->SetLocalEulerAngles({46.f, 0.f, 0.f});
             camp.CameraAt(60.f);
         },
         45.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        // The bubble works out its height in its own update, so the new camera place shows only
        // after a frame.
        camp.world.Step();
        EXPECT_NEAR(bubble->ShownHeight(), c.height, 0.01f);
    }
}

TEST(InteractionBubble, ItOpensOverItsObjectAndStaysOverItWhileTheCameraMoves) {
    StillCamp camp;
    int taps = 0;
    ObjectInteractionPopup* bubble = camp.OpenOverTree(taps);
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->transform().parent(), camp.uiSystem->GetLayerTransform(UISystemLayer::Layer1));
    EXPECT_EQ(bubble->ObjectTr(), &camp.Object(kTree)->transform());
    EXPECT_EQ(camp.TextOf(bubble->transform().Find("TopPart/NamePlate/Name")->gameObject()), "Tree");
    EXPECT_EQ(bubble->transform().Find("TopPart/Button/Icon")->gameObject().GetComponent<engine::Image>()->sprite(),
              "Icons/Items/tool-axe1");

    const engine::Transform& tree = camp.Object(kTree)->transform();
    // The first pan is zero and checks the bubble where it opened. The second is added to the
    // rig's current position and checks that the bubble follows.
    for (engine::Vector3 pan : {engine::Vector3{}, engine::Vector3{4.f, 0.f, -2.f}}) {
        SCOPED_TRACE(testing::Message() << "pan " << pan.x << "," << pan.z);
        camp.rig->SetPosition(camp.rig->position() + pan);
        camp.world.Step();
        // A landscape screen hangs the bubble a little lower, and a camera far from the ground too;
        // where that would put its top above the screen, it is pushed down just inside.
        const engine::Vector2 expected = camp.ScreenPointOf(tree) + engine::Vector2{0.f, -20.f - 34.f / 15.f};
        // The expected point is 20 + 34 / 15, about 22.27, below the tree's point on the screen.
        // The 34 is the camera distance at which the camp opens, and a pan along the ground does
        // not change it.
        const engine::Rect at = camp.ScreenRectOf(bubble->gameObject());
        const engine::Rect top = camp.ScreenRectOf(bubble->transform().Find("TopPart/NamePlate")->gameObject());
        EXPECT_NEAR(at.center().x, expected.x, 1.f);
        EXPECT_LE(top.yMax(), static_cast<float>(engine::Screen::height()) + 0.5f);
        // With the plate's top clear of the screen's edge by more than half a pixel, nothing
        // pushed the bubble and its height must match. Otherwise only the direction of the push is
        // checked, since its size depends on the bubble's own layout.
        if (top.yMax() < static_cast<float>(engine::Screen::height()) - 0.5f) {
            EXPECT_NEAR(at.center().y, expected.y, 1.f);
        } else {
            EXPECT_LT(at.center().y, expected.y) << "pushed down, never up";
        }
    }
}

TEST(InteractionBubble, ATapStartsItsActionOnceAndClosesIt) {
    StillCamp camp;
    int taps = 0;
    ObjectInteractionPopup* bubble = camp.OpenOverTree(taps);
    ASSERT_NE(bubble, nullptr);
    // A Ref turns false once its object is destroyed, which the raw bubble pointer could not tell.
    engine::Ref<engine::GameObject> object(&bubble->gameObject());
    camp.world.Step();
    camp.Tap(bubble->transform().Find("TopPart/Button")->gameObject());
    EXPECT_EQ(taps, 1);
    camp.world.Step();
    EXPECT_FALSE(object) << "the used bubble is gone";

    // The bubble's button and a second tap on its tree in the same frame: one order, not two.
    ObjectInteractionPopup* again = camp.OpenOverTree(taps);
    ASSERT_NE(again, nullptr);
    // No frame passes between the two calls, so the bubble still exists for the second one and has
    // to ignore it itself. The counter goes on from 1, so 2 means one more order.
    again->OnClick();
    again->OnClick();
    EXPECT_EQ(taps, 2);
}

TEST(InteractionBubble, ItGoesWithItsObjectAndItsHighlightShowsOnlyWhenAsked) {
    StillCamp camp;
    int taps = 0;
    ObjectInteractionPopup* bubble = camp.OpenOverTree(taps);
    ASSERT_NE(bubble, nullptr);
    engine::GameObject& highlight = bubble->transform().Find("TopPart/Highlight")->gameObject();
    EXPECT_FALSE(highlight.activeSelf());
    bubble->SetHighlightActive(true);
    EXPECT_TRUE(highlight.activeSelf());

    engine::Ref<engine::GameObject> object(&bubble->gameObject());
    // The highlight reference and the bubble pointer must not be used after this. Two frames are
    // allowed for the tree to go and the bubble to follow it.
    camp.world.scene().Destroy(*camp.Object(kTree));
    camp.world.Step(2);
    EXPECT_FALSE(object);
    EXPECT_EQ(taps, 0) << "a bubble that goes unused starts nothing";
}

TEST(BuildingBubble, ItNamesTheBuildingAndItsLevelWithTheBuildingsIconAndSize) {
    BuildingCamp camp;
    camp.building->level = 1;
    camp.Open();
    EXPECT_EQ(camp.TextOf(camp.Part("NamePlate/Name")), "Workbench\n<size=80%>Level 2</size>");
    EXPECT_EQ(camp.Part("CraftButton/Icon").GetComponent<engine::Image>()->sprite(), "Icons/Buildings/workbench");
    EXPECT_FLOAT_EQ(camp.bubble->ObjectSize(), 200.f);
    EXPECT_EQ(camp.bubble->ObjectTr(), &camp.building->transform());
    EXPECT_EQ(camp.bubble->MyBuilding(), camp.building);
}

// Being enabled and raising the event are separate. With three rows, level 1 can still rise to 2.
// At level 2 the button stays pressable, but the press brings a notice instead of the event. A
// kind that cannot be upgraded has a dead button and no notice.
TEST(BuildingBubble, TheUpgradeButtonByTheBuildingsLevelAndKind) {
    const struct {
        const char* name;
        bool upgradable;
        int level;
        bool enabled, raised;
        const char* info;
    } cases[] = {
        {"a level to go", true, 1, true, true, ""},
        {"at the last level", true, 2, true, false, "Fully upgraded"},
        {"a kind that never goes up", false, 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingCamp camp;
        // This assignment frees the old profile while the building still points at it, so the next
        // line must repoint it before the bubble opens and reads it.
        camp.profile = Workbench(3, c.upgradable);
        camp.building->profile = camp.profile.get();
        camp.building->level = c.level;
        camp.Open();
        IBuilding* pressed = nullptr;
        auto upgrade = camp.bubble->OnUpgradePressed.Subscribe([&](IBuilding* b) { pressed = b; });
        // Lit before the tap so that the last check can see whether the press was taken: a
        // disabled button ignores the tap and its highlight stays on.
        camp.bubble->HighlightUpgradeButton(true);
        EXPECT_EQ(camp.ButtonOf("UpgradeButton").interactable(), c.enabled);
        EXPECT_EQ(camp.Greyed("UpgradeButton"), !c.enabled);
        EXPECT_EQ(camp.Part("UpgradeButton/Glyph").GetComponent<engine::Text>()->greyed(), !c.enabled) << "every image of it";

        camp.Tap(camp.Part("UpgradeButton"));
        EXPECT_EQ(pressed, c.raised ? camp.building : nullptr);
        EXPECT_EQ(camp.InfoShown(), c.info);
        EXPECT_EQ(camp.Part("UpgradeHighlight").activeSelf(), !c.enabled) << "a press ends the hint's highlight";
    }
}

TEST(BuildingBubble, TheMoveButtonFollowsWhetherTheBuildingMayMoveWithinASecond) {
    BuildingCamp camp;
    camp.Open();
    EXPECT_TRUE(camp.ButtonOf("MoveButton").interactable());
    const struct {
        bool movable;
        double after;
    } steps[] = {{false, 1.05}, {true, 1.05}};
    // The button begins enabled, so the first step proves that it switches off and the second that
    // it comes back. Each waits 1.05 seconds, just over the second the refresh may take.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.movable);
        camp.building->movable = s.movable;
        camp.world.StepSeconds(s.after);
        EXPECT_EQ(camp.ButtonOf("MoveButton").interactable(), s.movable);
        EXPECT_EQ(camp.Greyed("MoveButton"), !s.movable);
    }
}

TEST(BuildingBubble, CraftAndMoveRaiseTheirEventsAndATapOnThePlateIsTheCraftButton) {
    BuildingCamp camp;
    camp.Open();
    std::vector<std::string> events;
    auto craft = camp.bubble->OnCraftPressed.Subscribe([&](IBuilding* b) { events.push_back("craft " + b->Id()); });
    auto move = camp.bubble->OnMovePressed.Subscribe([&](IBuilding* b) { events.push_back("move " + b->Id()); });
    camp.bubble->HighlightCraftButton(true);
    camp.bubble->HighlightMoveButton(true);

    camp.Tap(camp.Part("CraftButton"));
    EXPECT_FALSE(camp.Part("CraftHighlight").activeSelf());
    camp.Tap(camp.Part("MoveButton"));
    EXPECT_FALSE(camp.Part("MoveHighlight").activeSelf());
    camp.Tap(camp.Part("NamePlate"));
    // Three taps, three events in tap order. The last "craft" comes from the name plate, and the
    // action handed to the factory is not run by any of them.
    EXPECT_EQ(events, (std::vector<std::string>{"craft b-workbench", "move b-workbench", "craft b-workbench"}));
    camp.world.Step();
    EXPECT_FALSE(camp.bubble->IsClosing()) << "the camp removes the building's bubble, not the bubble itself";
    EXPECT_EQ(camp.bodyTaps, 0);
}

TEST(BuildingBubble, ItsRefreshEndsWithItAndAGoneBuildingTakesItAlong) {
    BuildingCamp camp;
    camp.Open();
    engine::Ref<engine::GameObject> object(&camp.bubble->gameObject());
    // From here on `camp.building` points at a destroyed component and must not be touched. The
    // wait that follows is longer than the one-second refresh, so a refresh that outlived the
    // bubble would run within it.
    camp.world.scene().Destroy(camp.building->gameObject());
    camp.world.StepSeconds(1.5);  // the move refresh would read the building here
    EXPECT_FALSE(object);
}
