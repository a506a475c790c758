/*
 * Feeds pointer samples into the event system and compares which object heard which event, and in
 * what order. Recorder components append "Name:Event" strings to one log held by the scene
 * fixture; Gesture clears that log, sends Began, a Moved where the points differ, and Ended, then
 * returns a copy. The fixture and the handlers reach the same EventSystem through Get(), so a
 * block set inside a click is still in force when the test resumes. Tests that need to look
 * between the phases call Pointer directly and clear the log themselves.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UIScene;
using Phase = EventSystem::PointerSample::Phase;

namespace {

// Writes "Name:Event" for every pointer event its object receives.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    // The vector is borrowed. All recorders of a scene share it, which is what makes the order of
    // events between different objects visible.
    explicit Recorder(std::vector<std::string>* log_) : log(log_) {}
    std::vector<std::string>* log;
    void Note(const char* what) { log->push_back(gameObject().GetName() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("Down"); }
    void OnPointerUp(PointerEventData&) override { Note("Up"); }
    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void OnBeginDrag(PointerEventData&) override { Note("BeginDrag"); }
    void OnDrag(PointerEventData&) override { Note("Drag"); }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
};

using Events = std::vector<std::string>;

// Two overlapping controls over a full-screen input surface:
//   Surface (0,0 1280x720) < Back (100,100 200x100) < Front (150,120 200x100)
struct EventScene : UIScene {
    // Initialised before the constructor body runs, so Add can already hand its address to the
    // recorders there.
    Events log;
    EventSystem& events = EventSystem::Get();
    GameObject* surface;
    GameObject* back;
    GameObject* front;

    EventScene() {
        surface = &Add("Surface", Rect(0, 0, 1280, 720));
        // A fully transparent colour does not take the image out of hit testing: the tap at (600,
        // 600) still lands here. A CanvasGroup alpha of 0 is another matter, see the table further
        // down.
        surface->GetComponent<Image>()->SetColor(Color::clear());
        // Back covers x 100 to 300 and y 100 to 200, Front x 150 to 350 and y 120 to 220. So (160,
        // 130) lies in both, and (110, 110) in Back but not in Front.
        back = &Add("Back", Rect(100, 100, 200, 100));
        front = &Add("Front", Rect(150, 120, 200, 100));
        world.Step();
    }
    // Recorder also implements the drag interfaces, so an object made here takes a drag itself; a
    // test that needs a control without drag handlers must build it another way.
    GameObject& Add(const char* name, Rect r, GameObject* parent = nullptr) {
        auto& image = ImageAt(name, r, parent);
        image.gameObject().AddComponent<Recorder>(&log);
        return image.gameObject();
    }
    // Sends a single sample per call, so each phase of a gesture is processed on its own, as if it
    // came in a separate update.
    void Pointer(Phase phase, Vector2 at, int id = 0) { events.ProcessPointers({{id, at, phase}}); }
    // A press at `from` moved to `to` and released there.
    Events Gesture(Vector2 from, Vector2 to) {
        log.clear();
        Pointer(Phase::Began, from);
        // A tap has equal points and therefore sends no Moved at all, just Began and Ended.
        if (!(to == from)) Pointer(Phase::Moved, to);
        Pointer(Phase::Ended, to);
        return log;
    }
    Events Tap(Vector2 at) { return Gesture(at, at); }
};

} // namespace

TEST(EventSystem, TopMostElementInDrawOrderGetsThePress) {
    EventScene s;
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));
    EXPECT_EQ(s.Tap({110, 110}), (Events{"Back:Down", "Back:Up", "Back:Click"}));
    EXPECT_EQ(s.Tap({600, 600}), (Events{"Surface:Down", "Surface:Up", "Surface:Click"}));
    // Draw order, not creation order: moving Back last puts it on top.
    s.back->SetSiblingIndex(99);
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Back:Down", "Back:Up", "Back:Click"}));
    // The raycast lists all the hits, topmost first, including Front and Surface, which got no
    // event from the tap.
    EXPECT_EQ(s.events.RaycastAll({160, 130}), (std::vector<GameObject*>{s.back, s.front, s.surface}));
}

// The limit itself still counts as a tap: 10 pixels click, 11 drag. BeginDrag and the first Drag
// come from the same Moved sample, and Up comes before EndDrag. In the last case the pointer goes
// from x 355, just right of Front's edge at 350, to 345 inside it: too short for a drag, but the
// release is over another object, so there is an Up and no Click.
TEST(EventSystem, PressBeyondTenPixelsBecomesADragAndNeverClicks) {
    EventScene s;
    EXPECT_EQ(s.Gesture({600, 600}, {610, 600}), (Events{"Surface:Down", "Surface:Up", "Surface:Click"}));
    EXPECT_EQ(s.Gesture({600, 600}, {611, 600}),
              (Events{"Surface:Down", "Surface:BeginDrag", "Surface:Drag", "Surface:Up", "Surface:EndDrag"}));
    // Coming back to the press point does not undo the drag.
    s.log.clear();
    s.Pointer(Phase::Began, {600, 600});
    s.Pointer(Phase::Moved, {600, 630});
    // The pointer is back at distance 0, yet a second Drag is expected: once begun, the drag lasts
    // until the release.
    s.Pointer(Phase::Moved, {600, 600});
    s.Pointer(Phase::Ended, {600, 600});
    EXPECT_EQ(s.log, (Events{"Surface:Down", "Surface:BeginDrag", "Surface:Drag", "Surface:Drag", "Surface:Up",
                          "Surface:EndDrag"}));
    // A release over another element than the pressed one is no click.
    EXPECT_EQ(s.Gesture({355, 130}, {345, 130}), (Events{"Surface:Down", "Surface:Up"}));
}

// A control without drag handlers (a swipe reader) keeps its press through a long move and hears
// the release where it happens.
TEST(EventSystem, APressNothingDragsStaysWithItsControlUntilTheRelease) {
    struct PressReader : Component, IPointerDownHandler, IPointerUpHandler {
        std::vector<Vector2> ups;
        int downs = 0;
        void OnPointerDown(PointerEventData&) override { ++downs; }
        void OnPointerUp(PointerEventData& d) override { ups.push_back(d.position); }
    };
    UIScene ui;
    auto* reader = ui.ImageAt("Pad", Rect(0, 0, 1280, 720)).gameObject().AddComponent<PressReader>();
    ui.world.Step();
    auto& events = EventSystem::Get();
    events.ProcessPointers({{0, {100, 100}, Phase::Began}});
    events.ProcessPointers({{0, {200, 100}, Phase::Moved}});
    // The move of 100 pixels is far past the drag limit. Had an object taken the drag, the pressed
    // control could have been released early, as the button in the scroll view test is.
    EXPECT_TRUE(reader->ups.empty()) << "the drag began, but nothing took it";
    events.ProcessPointers({{0, {400, 150}, Phase::Ended}});
    EXPECT_EQ(reader->downs, 1);
    ASSERT_EQ(reader->ups.size(), 1u);
    // The handler gets the place of the release, not that of the press at (100, 100).
    EXPECT_EQ(reader->ups[0], Vector2(400, 150));
}

TEST(EventSystem, DisabledRaycasterLeavesItsCanvasOutOfHitTesting) {
    EventScene s;
    // The controls move to a canvas of their own above the surface's.
    auto& controls = CreateUIObject(s.world.scene(), "Controls");
    controls.AddComponent<Canvas>()->SetSortingOrder(1);
    auto* raycaster = controls.AddComponent<GraphicRaycaster>();
    // Keeping the world position leaves Front over (160, 130), so the same tap point serves before
    // and after the move.
    s.front->SetParent(&controls, true);
    s.world.Step();
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));

    // Front is still in the scene and on the upper canvas, but the tap now falls through to Back,
    // which the fixture's own canvas still tests.
    raycaster->SetEnabled(false);
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Back:Down", "Back:Up", "Back:Click"}));
    // With both raycasters off nothing can be hit, not even the full-screen surface.
    s.canvasObject->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(s.Tap({160, 130}), Events{});
    EXPECT_FALSE(s.events.IsPointerOverGameObject());
}

TEST(EventSystem, GlobalBlockSwallowsEveryPointerEvent) {
    EventScene s;
    s.events.SetInputBlocked(true);
    EXPECT_EQ(s.Tap({160, 130}), Events{});
    EXPECT_EQ(s.Gesture({600, 600}, {700, 600}), Events{});
    s.events.SetInputBlocked(false);
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));

    // A block that starts during a drag ends it (so nothing stays held) and no click follows.
    s.log.clear();
    s.Pointer(Phase::Began, {600, 600});
    s.Pointer(Phase::Moved, {650, 600});
    s.events.SetInputBlocked(true);
    s.Pointer(Phase::Ended, {650, 600});
    s.events.SetInputBlocked(false);
    // The block has already ended this press, so moving and releasing after it is lifted adds
    // nothing to the log; a new Began is needed first.
    s.Pointer(Phase::Moved, {660, 600});
    s.Pointer(Phase::Ended, {660, 600});
    EXPECT_EQ(s.log, (Events{"Surface:Down", "Surface:BeginDrag", "Surface:Drag", "Surface:Up", "Surface:EndDrag"}));
}

TEST(EventSystem, AClickThatBlocksInputEndsTheTapSafely) {
    // A button whose click starts a switch behind the fader blocks input from inside the click.
    struct Blocker : Component, IPointerClickHandler {
        int clicks = 0;
        // Runs while the event system is still delivering the click, so the block begins in the
        // middle of the processing of the Ended sample.
        void OnPointerClick(PointerEventData&) override {
            ++clicks;
            EventSystem::Get().SetInputBlocked(true);
        }
    };
    EventScene s;
    // Blocker sits beside the Recorder on Front, and both hear the click: the second tap logs
    // Front:Click and also raises the count to 2.
    auto* blocker = s.front->AddComponent<Blocker>();
    s.Tap({160, 130});
    EXPECT_EQ(blocker->clicks, 1);
    EXPECT_TRUE(s.events.inputBlocked());
    // The block outlives the tap that set it; without this the next tap would be swallowed.
    s.events.SetInputBlocked(false);
    s.log.clear();
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"})) << "nothing stays held";
    EXPECT_EQ(blocker->clicks, 2);
}

TEST(EventSystem, CanvasGroupsDecideWhatIsHittable) {
    struct Case {
        const char* name;
        float alpha;
        bool interactable, blocksRaycasts;
        const char* receiver;
    };
    // Visible groups are hittable; an invisible or non-interactable group that does not block
    // lets the press through to what lies behind.
    const Case cases[] = {
        {"default", 1.f, true, true, "Front"},
        {"invisible, not blocking", 0.f, false, false, "Back"},
        {"alpha 0 only, not blocking", 0.f, true, false, "Back"},
        {"not interactable, not blocking", 1.f, false, false, "Back"},
        {"visible, not blocking", 1.f, true, false, "Front"},
        {"invisible but blocking", 0.f, true, true, "Front"},
    };
    // Turning blocksRaycasts off is not enough to let a press through: the fifth case has it off
    // and Front is still hit. The group must also have alpha 0 or not be interactable. A new scene
    // for each case keeps the groups apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventScene s;
        // The group sits on a parent, so it governs Front through inheritance.
        auto& holder = CreateUIObject(s.world.scene(), "Holder", s.canvasObject);
        UIScene::RectOf(holder).Stretch();
        auto* group = holder.AddComponent<CanvasGroup>();
        group->SetAlpha(c.alpha);
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocksRaycasts;
        s.front->SetParent(&holder, true);
        std::string r = c.receiver;
        EXPECT_EQ(s.Tap({160, 130}), (Events{r + ":Down", r + ":Up", r + ":Click"}));
    }
}

TEST(EventSystem, OverrideSortingCanvasDrawsAndHitsAboveLaterSiblings) {
    EventScene s;
    // Covers x 140 to 190 and y 110 to 160, so (160, 130) now lies in Lifted, Back and Front at
    // once, and the order alone decides.
    auto& lifted = s.Add("Lifted", Rect(140, 110, 50, 50));
    lifted.SetSiblingIndex(1);  // before Back and Front in the hierarchy
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));
    auto* nested = lifted.AddComponent<Canvas>();
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    // A nested canvas needs its own raycaster to be hit at all.
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));
    // From here on the nested canvas is hit-tested, and its order 5 puts Lifted above Front
    // although it comes earlier in the hierarchy.
    lifted.AddComponent<GraphicRaycaster>();
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Lifted:Down", "Lifted:Up", "Lifted:Click"}));
}

TEST(EventSystem, ButtonsClickOnlyWhenInteractableButAlwaysTakeThePress) {
    EventScene s;
    auto* button = s.front->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener(button, [&] { ++clicks; });
    s.Tap({160, 130});
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    // The Recorder on the same object still hears the click; what the disabled button holds back
    // is its own onClick, so the count stays at 1.
    EXPECT_EQ(s.Tap({160, 130}), (Events{"Front:Down", "Front:Up", "Front:Click"}));
    EXPECT_EQ(clicks, 1);
    // The pointer is already released, but its last place over Front still counts.
    EXPECT_TRUE(s.events.IsPointerOverGameObject(0));
}

TEST(EventSystem, DragOnAButtonInsideAScrollViewScrollsAndReleasesTheButton) {
    EventScene s;
    auto& view = s.Element("View", Rect(400, 100, 300, 300));
    auto* scroll = view.AddComponent<ScrollRect>();
    view.AddComponent<Image>();
    auto& content = s.Element("Content", Rect(0, -300, 300, 600), &view);
    scroll->SetContent(&UIScene::RectOf(content));
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    // Content's bottom lies at 100 - 300 = -200 in the world, so Item covers y 200 to 300 and the
    // press at (500, 250) hits it.
    auto& item = s.ImageAt("Item", Rect(0, 400, 300, 100), &content).gameObject();
    auto* button = item.AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener(button, [&] { ++clicks; });
    s.world.Step();

    s.Pointer(Phase::Began, {500, 250});
    EXPECT_TRUE(button->isPointerDown());
    // 40 pixels is past the limit, and the drag passes from the button to the ScrollRect on an
    // object above it.
    s.Pointer(Phase::Moved, {500, 290});
    EXPECT_TRUE(scroll->isDragging());
    s.Pointer(Phase::Ended, {500, 290});
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPointerDown());
    // The content follows the whole move, the first ten pixels included: -300 + 40 = -260.
    EXPECT_EQ(UIScene::RectOf(content).anchoredPosition(), Vector2(0, -260));
}
