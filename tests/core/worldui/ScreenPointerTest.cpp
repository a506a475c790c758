/*
 * Exercises the arrows that point to world objects outside the view. The fixture builds a camera,
 * a ground and a canvas whose controller makes pointers from an inactive template; tests place
 * targets by the pixel at which they should appear, ask the controller for a pointer and read back
 * its visibility, position and turn. A new pointer is placed within the call itself, while a
 * target moved later is followed on the next frame, which is why a Step comes after each move.
 */
#include <cmath>

#include "../ShellTestScene.h"
#include "core/Constants.h"
#include "core/worldui/ScreenPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "engine/assets/Instantiate.h"
#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;
using shelltest::ShellTest;

namespace {

// A 1920 x 1080 screen under an orthographic camera 20 units above the ground, looking down: a
// world point (x, 0, z) is seen at the pixel (960 + 108 x, 540 + 108 z). The UI canvas has a scale
// factor of 2; the pointer template sits inactive and invisible in its pointer layer.
class Pointers : public ShellTest {
protected:
    // An orthographic size of 5 is half the view's height, so 10 units fill 1080 pixels. It has to
    // change together with the screen height or the camera size set below.
    static constexpr float kPixelsPerUnit = 108.f;

    Pointers() {
        engine::Screen::SetSize(1920, 1080);
        const int ground = engine::LayerMask::AddLayer(Constants::GROUND_LAYER_NAME);
        auto& cam = world.Create("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        cam.transform().SetPosition({0.f, 20.f, 0.f});
        cam.transform().SetEulerAngles({90.f, 0.f, 0.f});
        auto* camera = cam.AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(5.f);
        auto& floor = world.Create("Ground");
        floor.SetLayer(ground);
        floor.transform().SetPosition({0.f, -0.5f, 0.f});
        // One unit high and centred at -0.5, the box has its top face at y 0, the plane on which
        // WorldAtPixel puts the targets.
        floor.AddComponent<engine::BoxCollider>()->SetSize({500.f, 1.f, 500.f});

        // Two pointers are made from this text. The "#" references tie the pointer to its arrow
        // and group by id, so each copy needs ids of its own.
        const std::string pointer = R"({"name": "%NAME%", "id": "%ID%", "active": false, "rect": {"anchors": "stretch"},
            "components": {"CanvasGroup": {"alpha": %ALPHA%, "interactable": false, "blocksRaycasts": false},
                           "ScreenPointer": {"_pointer": "#%ID%Arrow", "_canvasGroup": "#%ID%"}},
            "children": [{"name": "Arrow", "id": "%ID%Arrow", "active": false, "rect": {"anchors": "bottom-left", "sizeDelta": [60, 60]},
                          "components": {"Image": {}, "Button": {"onClick": [{"target": "#%ID%", "method": "OnClick"}]}},
                          "children": [{"name": "Icon", "rect": {}, "components": {"Image": {}, "ScreenPointerIcon": {"_parent": "#%ID%Arrow"}}}]}]})";
        auto make = [&](const std::string& name, const std::string& id, const std::string& alpha) {
            std::string s = pointer;
            for (auto [key, value] : {std::pair<std::string, std::string>{"%NAME%", name}, {"%ID%", id}, {"%ALPHA%", alpha}}) {
                // The search starts again from the front after each replacement, so it ends only
                // because no value contains the key it replaces.
                for (size_t at = s.find(key); at != std::string::npos; at = s.find(key)) s.replace(at, key.size(), value);
            }
            return s;
        };
        // The first pointer, with alpha 0, is the controller's template. The second, with alpha 1
        // and outside the pointer layer, is there for the test of custom pointers.
        WriteTemplate("PointerScreen", R"({"rect": {}, "components": {"Canvas": {"scaleFactor": 2},
            "ScreenPointerController": {"_screenPointerTemplate": "#tpl"}},
            "children": [{"name": "Pointers", "rect": {"anchors": "stretch"}, "children": [)" +
                                           make("PointerTemplate", "tpl", "0") + "]}, " +
                                           R"({"name": "Spare", "active": false, "children": [)" +
                                           make("VisiblePointer", "visible", "1") + "]}]}");
        screen = engine::Instantiate(engine::Assets::LoadTemplate("PointerScreen"));
        controller = screen->GetComponent<ScreenPointerController>();
        world.Step();
    }

    engine::Transform& Target(Vector3 at) {
        auto& o = world.Create("Target");
        o.transform().SetPosition(at);
        return o.transform();
    }
    // The inverse of the camera's mapping: pixel (960, 1000) becomes z = 460 / 108, about 4.26,
    // with x at 0.
    static Vector3 WorldAtPixel(float x, float y) {
        return {(x - 960.f) / kPixelsPerUnit, 0.f, (y - 540.f) / kPixelsPerUnit};
    }
    static engine::RectTransform& Arrow(ScreenPointer& p) {
        return static_cast<engine::RectTransform&>(p.gameObject().Find("Arrow")->transform());
    }
    static engine::CanvasGroup& Group(ScreenPointer& p) { return *p.GetComponent<engine::CanvasGroup>(); }
    // Inactive objects are left out, so neither the template nor the spare pointer is counted.
    size_t LivePointers() { return world.scene().FindAll<ScreenPointer>(false).size(); }

    engine::GameObject* screen = nullptr;
    ScreenPointerController* controller = nullptr;
};

} // namespace

TEST_F(Pointers, ATargetAboveTheTopMarginShowsTheArrowHeldAtTheMarginAndTurnedToIt) {
    engine::Transform& target = Target(WorldAtPixel(960.f, 1000.f));
    ScreenPointer* pointer = controller->ShowScreenPointer(target);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->Target(), &target);
    EXPECT_TRUE(pointer->IsOffscreen());
    EXPECT_FLOAT_EQ(Group(*pointer).alpha(), 1.f);
    EXPECT_TRUE(Group(*pointer).interactable);
    EXPECT_FALSE(Group(*pointer).blocksRaycasts);
    // 1000 >= 1080 - 120: held at y 960, in UI units of the canvas scaled by 2
    EXPECT_NEAR(Arrow(*pointer).anchoredPosition().x, 480.f, 1e-2f);
    EXPECT_NEAR(Arrow(*pointer).anchoredPosition().y, 480.f, 1e-2f);
    // The angle counts from pointing right, and this target is straight above the centre. Turned
    // so, the 60-unit arrow reaches 60 above its corner pivot, 120 pixels, and ends exactly at the
    // top edge.
    EXPECT_NEAR(Arrow(*pointer).localEulerAngles().z, 90.f, 1e-2f);
    EXPECT_TRUE(Arrow(*pointer).gameObject().activeSelf());

    world.Step();  // the icon inside keeps upright while the arrow turns
    const float iconZ = pointer->gameObject().Find("Arrow/Icon")->transform().eulerAngles().z;
    // An upright icon may read as 359.99 degrees; the remainder turns that into -0.01, so the
    // comparison with 0 holds.
    EXPECT_NEAR(std::remainder(iconZ, 360.f), 0.f, 1e-2f);

    target.SetPosition(WorldAtPixel(900.f, 500.f));
    world.Step();
    EXPECT_FALSE(pointer->IsOffscreen());
    EXPECT_FLOAT_EQ(Group(*pointer).alpha(), 0.f);
    EXPECT_FALSE(Group(*pointer).interactable);
    EXPECT_FALSE(Group(*pointer).blocksRaycasts);
}

TEST_F(Pointers, TheMarginsAllowAHintsWidthBeyondTheSidesAndBottom) {
    struct Case {
        Vector2 pixel;
        bool offscreen;
    };
    // Each pair brackets one limit: 10 pixels outside the left and right edges, the bottom edge
    // itself, and 960 at the top, which is 1080 less the margin of 120.
    const Case cases[] = {
        {{-9.f, 500.f}, false},   {{-11.f, 500.f}, true},  {{1929.f, 500.f}, false}, {{1931.f, 500.f}, true},
        {{960.f, 1.f}, false},    {{960.f, -1.f}, true},   {{960.f, 959.f}, false},  {{960.f, 961.f}, true},
    };
    // The origin is seen at the centre of the screen, so the pointer starts out on screen and
    // hidden.
    engine::Transform& target = Target({});
    ScreenPointer* pointer = controller->ShowScreenPointer(target);
    for (const Case& c : cases) {
        target.SetPosition(WorldAtPixel(c.pixel.x, c.pixel.y));
        world.Step();
        EXPECT_EQ(pointer->IsOffscreen(), c.offscreen) << c.pixel.x << ", " << c.pixel.y;
        EXPECT_FLOAT_EQ(Group(*pointer).alpha(), c.offscreen ? 1.f : 0.f);
    }
}

TEST_F(Pointers, AFarTargetIsPointedAtFifteenUnitsFromTheGroundAtTheScreenCentre) {
    const Vector3 far{4.f, 0.f, 48.f};
    ScreenPointer* pointer = controller->ShowScreenPointer(Target(far));
    // The target is about 48.2 units away. Cut to 15, the point is near (1.25, 0, 14.95), which
    // puts the arrow at pixel 1094.5, or 547.3 in canvas units.
    const Vector3 used = far.normalized() * 15.f;
    ASSERT_TRUE(pointer->IsOffscreen());
    // x follows the point 15 units out (the target itself would sit at 960 + 432 pixels)
    EXPECT_NEAR(Arrow(*pointer).anchoredPosition().x, (960.f + used.x * kPixelsPerUnit) / 2.f, 1e-2f);
    // y: at the top margin, less what the turned arrow reaches above its pivot
    const float radians = std::atan2(used.z, used.x);
    // The corner opposite the pivot, (60, 60), is the highest one after the turn, at 60 sin + 60
    // cos. At about 85.2 degrees that is 64.8 units, or 129.6 pixels, so the pivot ends near 475.2
    // in canvas units.
    const float reach = 60.f * (std::sin(radians) + std::cos(radians));  // UI units, its corner pivot
    EXPECT_NEAR(Arrow(*pointer).anchoredPosition().y, (1080.f - 2.f * reach) / 2.f, 1e-2f);
    EXPECT_NEAR(Arrow(*pointer).localEulerAngles().z, radians * engine::Mathf::Rad2Deg, 1e-2f);
}

TEST_F(Pointers, EachTargetHasAtMostOnePointerAndARemovedOneGoes) {
    engine::Transform& target = Target(WorldAtPixel(960.f, 1000.f));
    // Held as a Ref because the second call for the same target replaces this pointer, and the Ref
    // turns false once its object is gone.
    engine::Ref<ScreenPointer> first = controller->ShowScreenPointer(target);
    ScreenPointer* second = controller->ShowScreenPointer(target);
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(LivePointers(), 1u);
    EXPECT_EQ(controller->GetPointer(target), second);
    EXPECT_EQ(second->transform().parent()->gameObject().GetName(), "Pointers");

    engine::Transform& other = Target({});
    EXPECT_EQ(controller->GetPointer(other), nullptr);
    controller->RemoveScreenPointer(other);  // nothing to remove
    controller->RemoveScreenPointer(target);
    // The removed pointer is counted after a frame, to give its destruction time to finish.
    world.Step();
    EXPECT_EQ(controller->GetPointer(target), nullptr);
    EXPECT_EQ(LivePointers(), 0u);
}

TEST_F(Pointers, ACustomPointerJoinsTheOthersReportsItsClicksAndOutlivesItsTarget) {
    auto* custom = screen->Find("Spare/VisiblePointer")->GetComponent<ScreenPointer>();
    engine::Transform& target = Target(WorldAtPixel(900.f, 500.f));
    ScreenPointer* pointer = controller->AddCustomScreenPointer(*custom, target);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->transform().parent()->gameObject().GetName(), "Pointers");
    EXPECT_EQ(controller->GetPointer(target), pointer);
    // On screen from the start: it keeps its template's visibility.
    EXPECT_FALSE(pointer->IsOffscreen());
    EXPECT_FLOAT_EQ(Group(*pointer).alpha(), 1.f);

    std::vector<ScreenPointer*> clicked;
    engine::Disposable token = pointer->OnClicked.Subscribe([&](ScreenPointer* p) { clicked.push_back(p); });
    // Goes through the onClick entry of the template, which calls OnClick on the pointer; that in
    // turn raises OnClicked with the pointer itself as argument.
    pointer->gameObject().Find("Arrow")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(clicked, std::vector<ScreenPointer*>{pointer});

    const Vector2 before = Arrow(*pointer).anchoredPosition();
    world.scene().Destroy(target.gameObject());
    world.Step(3);
    engine::Ref<ScreenPointer> alive(pointer);
    ASSERT_TRUE(alive);
    // With its target destroyed, the pointer drops the reference and its arrow stays where it last
    // was, since there is nothing left to follow.
    EXPECT_EQ(pointer->Target(), nullptr);
    EXPECT_EQ(Arrow(*pointer).anchoredPosition(), before);
}

// However the arrow is turned, all of it stays on the screen: at a side, the bottom or a corner,
// it is held in by its own turned half size where the margins are narrower than that.
TEST_F(Pointers, TheTurnedArrowLiesWhollyOnTheScreenAtEveryEdge) {
    engine::Transform& target = Target({});
    ScreenPointer* pointer = controller->ShowScreenPointer(target);
    ASSERT_NE(pointer, nullptr);
    // Three edges and three corners. For the first target the arrow is turned by 180 degrees and
    // lies wholly left of and below its corner pivot, so the pivot has to stay at least 120 pixels
    // from the left edge.
    for (const Vector2 pixel : {Vector2{-400.f, 540.f}, Vector2{2400.f, 540.f}, Vector2{960.f, -400.f},
                                Vector2{-400.f, -300.f}, Vector2{2300.f, 1500.f}, Vector2{-300.f, 1400.f}}) {
        SCOPED_TRACE(std::to_string(pixel.x) + ", " + std::to_string(pixel.y));
        target.SetPosition(WorldAtPixel(pixel.x, pixel.y));
        world.Step();
        ASSERT_TRUE(pointer->IsOffscreen());
        // The corners are compared with pixel limits directly, which works because world units of
        // this canvas are screen pixels; half a pixel is allowed for rounding.
        engine::Vector3 corners[4];
        Arrow(*pointer).GetWorldCorners(corners);
        for (const engine::Vector3& corner : corners) {
            EXPECT_GE(corner.x, -0.5f);
            EXPECT_LE(corner.x, 1920.5f);
            EXPECT_GE(corner.y, -0.5f);
            EXPECT_LE(corner.y, 1080.5f);
        }
    }
}
