/*
 * Checks how the popup system opens, places, lists and closes popups, and how open popups hold the
 * zoom lock. Tests write popup templates, open them through `ui` and read back the probe popups'
 * call counts, the system's events, the recorded messages and the analytics. Closing has two paths
 * that notify different listeners: ClosePopup on the system raises its closed event, while a
 * popup's own OnPressedClosePopup raises OnClose and reports to analytics. Several effects are
 * delayed, the opened event by a frame, the lock by half a second and the object's removal until
 * the next step, so the world is stepped before they are checked.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "PopupTestScene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"

using namespace game;
using popuptest::ClosableProbePopup;
using popuptest::PopupScene;
using popuptest::ProbePopup;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// The two are not sent in pairs: the open message goes out for each popup that counts, the close
// message once, when the count falls back to zero.
constexpr int32_t kOpen = ConstantMessages::MSG_UI_POPUP_OPEN;
constexpr int32_t kClose = ConstantMessages::MSG_UI_POPUP_CLOSE;

// Adds nothing of its own; the world, canvas, popup system and recorded messages come from
// PopupScene.
class PopupSystem : public ::testing::Test, public PopupScene {};

} // namespace

// --- opening and layers -------------------------------------------------------------------------

TEST_F(PopupSystem, EachOpeningFormPutsThePopupUnderItsParent) {
    // Three different parents are prepared, stage layers, static root and a free root, so that a
    // popup landing in the wrong place cannot pass by chance.
    engine::GameObject& stage = BuildStageUI();
    engine::GameObject& staticRoot = engine::CreateUIObject(world.scene(), "StaticRoot", canvas);
    engine::GameObject& own = engine::CreateUIObject(world.scene(), "OwnRoot", canvas);
    ui->SetupLayersFor(stage);
    ui->SetStaticPopupsRoot(&staticRoot.transform());
    WritePopup("UI/Popups/NoLayer");
    WritePopup("UI/Popups/OnLayer2", R"("layer": "Layer2")");
    WritePopup("UI/Popups/OnLayer4", R"("layer": "Layer4")");  // no UI tags Layer4

    // Calling through the interface makes the overloads and default arguments those that IUISystem
    // declares, not those of the concrete class.
    IUISystem& system = *ui;
    // Each row wraps its call in a function because the opening forms are different overloads. The
    // lambdas capture by reference and run in the loop below, while the roots they name are still
    // in scope.
    const struct {
        const char* name;
        std::function<ProbePopup*()> open;
        engine::GameObject* parent;
    } cases[] = {
        {"without a layer: the static root", [&] { return system.OpenPopup<ProbePopup>("UI/Popups/NoLayer"); }, &staticRoot},
        {"its own layer", [&] { return system.OpenPopup<ProbePopup>("UI/Popups/OnLayer2"); }, stage.Find("L2")},
        {"an untagged layer: the static root", [&] { return system.OpenPopup<ProbePopup>("UI/Popups/OnLayer4"); }, &staticRoot},
        {"a layer named by the opener",
         [&] { return system.OpenPopup<ProbePopup>("UI/Popups/OnLayer2", UISystemLayer::Layer3, {}); }, stage.Find("L3")},
        {"the default layer, whatever its own",
         [&] { return system.OpenPopup2<ProbePopup>("UI/Popups/OnLayer2"); }, stage.Find("L1")},
        {"a root named by the opener",
         [&] { return system.OpenPopup<ProbePopup>("UI/Popups/OnLayer2", &own.transform(), {}); }, &own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePopup* popup = c.open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->gameObject().parent(), c.parent);
        // Whatever the parent, the popup must sit at its origin, unscaled and at 300 by 200; being
        // attached must not leave an offset or a stretched size.
        EXPECT_EQ(popup->transform().localPosition(), (engine::Vector3{0.f, 0.f, 0.f}));
        EXPECT_EQ(popup->transform().localScale(), (engine::Vector3{1.f, 1.f, 1.f}));
        auto* rect = dynamic_cast<engine::RectTransform*>(&popup->transform());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->sizeDelta(), (engine::Vector2{300.f, 200.f}));
    }
}

// The popup asks for Layer2, but no stage has been set up and no static root given, so both
// earlier choices fail and the canvas is what remains.
TEST_F(PopupSystem, WithoutStaticRootOrLayerAPopupStaysInTheFirstCanvas) {
    WritePopup("UI/Popups/OnLayer2", R"("layer": "Layer2")");
    ProbePopup* popup = ui->OpenPopup<ProbePopup>("UI/Popups/OnLayer2");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject().parent(), canvas);
}

TEST_F(PopupSystem, LayersFollowTheStageUISetUpLastAndAreNeverForgotten) {
    engine::GameObject& first = BuildStageUI("First");
    // The second stage tags Layer3 alone, so one layer is replaced while the others have to be
    // kept from the first stage.
    WriteTemplate("Test/Second", R"({"rect": {}, "children": [
        {"name": "L3", "rect": {}, "components": {"LayerTagProvider": {"_layer": "Layer3"}}}]})");
    engine::GameObject& second = *engine::Instantiate(engine::Assets::LoadTemplate("Test/Second"), canvas);

    // Before any stage is set up a layer lookup gives null, so callers have to be ready for that.
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Layer1), nullptr);
    ui->SetupLayersFor(first);
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Layer2), &first.Find("L2")->transform());
    ui->SetupLayersFor(second);
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Layer3), &second.Find("L3")->transform());
    // What the second UI does not tag stays with the first, the default layer too.
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Layer2), &first.Find("L2")->transform());
    EXPECT_EQ(ui->GetDefaultLayerTransform(), &first.Find("L1")->transform());
    EXPECT_EQ(ui->GetLayerTransform(UISystemLayer::Unknown), nullptr);
}

TEST_F(PopupSystem, AtStartTheDefaultLayerBecomesTheStaticRoot) {
    // A second popup system whose layers are known before its first frame.
    engine::GameObject& stage = BuildStageUI();
    auto& early = world.CreateWith<UISystem>("EarlyUISystem");
    // The layers are handed over before the new system's first frame, because the static root is
    // filled in from the default layer when it starts.
    early.SetupLayersFor(stage);
    EXPECT_EQ(early.GetStaticPopupsRoot(), nullptr);
    world.Step();
    EXPECT_EQ(early.GetStaticPopupsRoot(), &stage.Find("L1")->transform());
    // One without layers keeps its (empty) root.
    EXPECT_EQ(ui->GetStaticPopupsRoot(), nullptr);
}

TEST_F(PopupSystem, OpeningTheSamePathTwiceGivesTwoPopupsBothListed) {
    WritePopup("UI/Popups/Twice");
    // The arguments travel as std::any, which any_cast opens by exact type. A bare "wood" would be
    // stored as a const char*, and the cast to std::string below would throw, hence the explicit
    // std::string.
    ProbePopup* a = ui->OpenPopup<ProbePopup>("UI/Popups/Twice", {std::string("wood"), 3});
    ProbePopup* b = ui->OpenPopup<ProbePopup>("UI/Popups/Twice");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    ASSERT_EQ(a->setupArgs.size(), 2u);
    EXPECT_EQ(std::any_cast<std::string>(a->setupArgs[0]), "wood");
    EXPECT_EQ(std::any_cast<int>(a->setupArgs[1]), 3);
    EXPECT_TRUE(b->setupArgs.empty());
    // The path does not identify a popup: both are listed, in the order they were opened.
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{a, b}));
}

TEST_F(PopupSystem, TheOpenedEventComesOneFrameLaterEvenForAPopupThatClosedItself) {
    WritePopup("UI/Popups/Quick");
    std::vector<std::pair<std::string, engine::GameObject*>> opened;
    // Listeners must accept a null object, since the popup may be gone by the time the event
    // arrives. The path still tells them which one it was.
    engine::Disposable token = ui->EventPopupOpened().Subscribe(
        [&](std::string id, engine::GameObject* popup) { opened.emplace_back(id, popup); });

    ProbePopup* stays = ui->OpenPopup<ProbePopup>("UI/Popups/Quick");
    ProbePopup* leaves = ui->OpenPopup<ProbePopup>("UI/Popups/Quick");
    ASSERT_TRUE(stays && leaves);
    EXPECT_EQ(stays->setupCalls, 1);
    // Closed in the same frame it was opened, before its opened event is due. The event is still
    // owed, so two are expected after the step.
    leaves->OnPressedClosePopup();
    EXPECT_TRUE(opened.empty());
    world.Step();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (std::pair<std::string, engine::GameObject*>{"UI/Popups/Quick", &stays->gameObject()}));
    EXPECT_EQ(opened[1].first, "UI/Popups/Quick");
    EXPECT_EQ(opened[1].second, nullptr);  // it is gone by now
    // More frames must not repeat the events: each opening is announced once.
    world.Step(3);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(PopupSystem, APathWithoutATemplateOrWithoutThePopupClassOpensNothing) {
    // Two kinds of failure beside the missing template: this one has no popup component at all,
    // while Plain has one of another class than the ClosableProbePopup asked for.
    WriteTemplate("UI/Popups/NoPopup", R"({"rect": {}, "components": {"CanvasGroup": {}}})");
    WritePopup("UI/Popups/Plain");
    int openedEvents = 0;
    engine::Disposable token =
        ui->EventPopupOpened().Subscribe([&](std::string, engine::GameObject*) { ++openedEvents; });

    EXPECT_EQ(ui->OpenPopup<ProbePopup>("UI/Popups/Missing"), nullptr);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "UISystem: Cannot find popup with id = UI/Popups/Missing"));

    // Announced before the calls that log the error.
    LogCapture::ExpectError("has no popup component");
    EXPECT_EQ(ui->OpenPopup<ProbePopup>("UI/Popups/NoPopup"), nullptr);
    EXPECT_EQ(ui->OpenPopup<ClosableProbePopup>("UI/Popups/Plain"), nullptr);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, "UISystem: popup UI/Popups/Plain has no popup component"));

    // A full second passes both the one-frame delay of the opened event and the half-second delay
    // of the zoom lock, so anything left from the failed openings would have shown itself.
    world.StepSeconds(1.0);
    EXPECT_EQ(canvas->childCount(), 0u);
    EXPECT_TRUE(ui->GetOpenedPopups().empty());
    EXPECT_EQ(openedEvents, 0);
    EXPECT_EQ(Count(kOpen), 0);  // the half-made popup never counted
}

// --- the zoom lock ------------------------------------------------------------------------------

TEST_F(PopupSystem, EveryZoomLockingPopupCountsAfterHalfASecondAndTheLastOneToGoUnlocks) {
    WritePopup("UI/Popups/Locking");
    WritePopup("UI/Popups/Free", R"("_lockZoom": false)");
    // The time is noted before each opening, so each lock can be measured from its own popup.
    const double firstAt = engine::Time::time();
    ProbePopup* first = ui->OpenPopup<ProbePopup>("UI/Popups/Locking");
    ui->OpenPopup<ProbePopup>("UI/Popups/Free");
    world.StepSeconds(0.25);
    const double secondAt = engine::Time::time();
    ProbePopup* second = ui->OpenPopup<ProbePopup>("UI/Popups/Locking");
    // By now 0.75 s have passed for the first popup and 0.5 s for the second, so both locks are
    // due. The free popup is as old as the first, yet only two messages are expected.
    world.StepSeconds(0.5);

    ASSERT_EQ(messages.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(messages[i].id, kOpen);
        // The lock can land on a frame next to the exact half second, so one step of tolerance is
        // allowed.
        EXPECT_NEAR(messages[i].time - (i == 0 ? firstAt : secondAt), 0.5, TestWorld::kDt);
    }
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 2);

    // The first popup closes itself and the second is closed by the system; both ways must lower
    // the count. It goes 2, 1, 0, and the unlock comes at 0, not at 1.
    first->OnPressedClosePopup();
    world.Step();
    EXPECT_EQ(Count(kClose), 0);
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 1);
    ui->ClosePopup("UI/Popups/Locking", &second->gameObject());
    world.Step();
    EXPECT_EQ(Count(kClose), 1);
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 0);
    EXPECT_EQ(Count(kOpen), 2);
}

TEST_F(PopupSystem, APopupGoneWithinHalfASecondNeverTouchesTheZoom) {
    WritePopup("UI/Popups/Locking");
    ProbePopup* popup = ui->OpenPopup<ProbePopup>("UI/Popups/Locking");
    // Closed at 0.3 s, before the lock is due at 0.5 s. The second that follows runs past that
    // moment, so a delayed call that outlived its popup would be caught, as would a count that
    // dropped below zero.
    world.StepSeconds(0.3);
    popup->OnPressedClosePopup();
    world.StepSeconds(1.0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 0);
}

TEST_F(PopupSystem, ACopyOfAnOpenPopupCountsOnceLikeAnyOther) {
    WritePopup("UI/Popups/Locking");
    ProbePopup* original = ui->OpenPopup<ProbePopup>("UI/Popups/Locking");
    // The copy is made by plain instantiation, not by the popup system, and it takes the
    // original's components with it. A second counter on the copy would make one popup count
    // twice, which is why exactly one is expected.
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), canvas);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponents<BasePopupCounter>().size(), 1u);
    world.StepSeconds(0.6);
    EXPECT_EQ(BasePopupCounter::OpenedCount(), 2);
    EXPECT_EQ(Count(kOpen), 2);
}

// --- closing ------------------------------------------------------------------------------------

TEST_F(PopupSystem, ClosingByTheSystemAndByThePopupItselfTellDifferentListeners) {
    WritePopup("UI/Popups/Shop");
    std::vector<std::string> closedEvents;
    // Records whether the object still exists and is not yet marked for destruction, so the check
    // shows that listeners get a popup they can still use.
    engine::Disposable token = ui->EventPopupClosed().Subscribe([&](std::string id, engine::GameObject* popup) {
        closedEvents.push_back(id + (popup && !popup->IsDestroyPending() ? " alive" : " gone"));
    });

    ProbePopup* bySystem = ui->OpenPopup<ProbePopup>("UI/Popups/Shop");
    ProbePopup* byItself = ui->OpenPopup<ProbePopup>("UI/Popups/Shop");
    int onCloseBySystem = 0, onCloseByItself = 0;
    engine::Disposable t1 = bySystem->OnClose().Subscribe([&] { ++onCloseBySystem; });
    engine::Disposable t2 = byItself->OnClose().Subscribe([&] { ++onCloseByItself; });
    // These references turn false once their objects are destroyed; the raw popup pointers would
    // dangle after the step below.
    engine::Ref<engine::GameObject> systemObject(&bySystem->gameObject());
    engine::Ref<engine::GameObject> itselfObject(&byItself->gameObject());
    EXPECT_EQ(Events("Window_opened").size(), 2u);

    // The system's path raises its closed event straight away, but neither the popup's OnClose nor
    // the analytics event.
    ui->ClosePopup("UI/Popups/Shop", systemObject.Get());
    EXPECT_EQ(closedEvents, (std::vector<std::string>{"UI/Popups/Shop alive"}));
    EXPECT_EQ(onCloseBySystem, 0);
    EXPECT_TRUE(Events("Window_closed").empty());

    // The popup's own path does the reverse: OnClose and one "Window_closed", with no further
    // system event. The second call arrives while the object still exists and must be ignored, so
    // each count stays at 1.
    byItself->OnPressedClosePopup();
    byItself->OnPressedClosePopup();  // a second tap before the object is gone
    EXPECT_EQ(closedEvents.size(), 1u);
    EXPECT_EQ(onCloseByItself, 1);
    ASSERT_EQ(Events("Window_closed").size(), 1u);
    // The reported name is the last part of the path: "UI/Popups/Shop" gives "Shop".
    EXPECT_EQ(Events("Window_closed")[0], (engine::AnalyticsParams{{"window_name", "Shop"}}));
    EXPECT_TRUE(ui->GetOpenedPopups().empty());

    world.Step();
    EXPECT_FALSE(systemObject);
    EXPECT_FALSE(itselfObject);
    // A popup that is gone has nothing left to close: no warning, no event.
    ui->ClosePopup("UI/Popups/Shop", itselfObject.Get());
    EXPECT_FALSE(LogCapture::Contains(engine::LogLevel::Warning, "UISYSTEM"));
    EXPECT_EQ(closedEvents.size(), 1u);
}

TEST_F(PopupSystem, ClosingAPairThatIsNotOpenWarnsAndChangesNothing) {
    WritePopup("UI/Popups/A");
    WritePopup("UI/Popups/B");
    ProbePopup* a = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    // The object is open, but under another path. Path and object have to match together,
    // otherwise nothing is closed.
    ui->ClosePopup("UI/Popups/B", &a->gameObject());
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "UISYSTEM : There is no A with this id UI/Popups/B"));
    world.Step();
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{a}));
}

TEST_F(PopupSystem, CloseAllOpenedPopupsClosesEachThroughTheSystem) {
    WritePopup("UI/Popups/A");
    WritePopup("UI/Popups/Hidden", R"("_hideInSearch": true)");
    std::vector<std::string> closed;
    engine::Disposable token =
        ui->EventPopupClosed().Subscribe([&](std::string id, engine::GameObject*) { closed.push_back(id); });
    ui->OpenPopup<ProbePopup>("UI/Popups/A");
    ui->OpenPopup<ProbePopup>("UI/Popups/Hidden");
    // Already closed but not yet removed when all are closed, so it must not be closed again:
    // three were opened, two events are expected. The hidden popup is included, although searches
    // leave it out.
    ProbePopup* selfClosed = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    selfClosed->OnPressedClosePopup();

    ui->CloseAllOpenedPopups();
    EXPECT_EQ(closed, (std::vector<std::string>{"UI/Popups/A", "UI/Popups/Hidden"}));
    world.Step();
    EXPECT_EQ(canvas->childCount(), 0u);
}

TEST_F(PopupSystem, OpenedPopupsLeaveOutHiddenAndSelfClosedOnes) {
    WritePopup("UI/Popups/A");
    WritePopup("UI/Popups/Hidden", R"("_hideInSearch": true)");
    ProbePopup* a = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    ui->OpenPopup<ProbePopup>("UI/Popups/Hidden");
    ProbePopup* b = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    ProbePopup* c = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{a, b, c}));
    // A popup that closes itself leaves the list at once, without waiting for its object to be
    // removed.
    b->OnPressedClosePopup();
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{a, c}));
    // Destroyed by its owner, not closed.
    world.scene().Destroy(c->gameObject());
    // Destruction takes effect in this step, after which the list must no longer hold the dead
    // popup even though it was never closed.
    world.Step();
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{a}));
}

TEST_F(PopupSystem, CloseAllClosablePopupsClosesOnlyThoseThatMakeWayForADialogue) {
    WritePopup("UI/Popups/Status");
    // The third argument chooses the popup class written into the template; ClosableProbePopup is
    // the one this search closes.
    WritePopup("UI/Popups/Storage", "", "ClosableProbePopup");
    WritePopup("UI/Popups/HiddenStorage", R"("_hideInSearch": true)", "ClosableProbePopup");
    ProbePopup* status = ui->OpenPopup<ProbePopup>("UI/Popups/Status");
    auto* storage = ui->OpenPopup<ClosableProbePopup>("UI/Popups/Storage");
    auto* hidden = ui->OpenPopup<ClosableProbePopup>("UI/Popups/HiddenStorage");

    ui->CloseAllClosablePopups();
    EXPECT_EQ(storage->closeCalls, 1);  // through its own close step
    EXPECT_EQ(status->closeCalls, 0);
    EXPECT_EQ(hidden->closeCalls, 0);  // not found by the search, so left alone
    // The analytics event shows that the popup closed by its own path, since closing through the
    // system reports none.
    EXPECT_EQ(Events("Window_closed"), (std::vector<engine::AnalyticsParams>{{{"window_name", "Storage"}}}));
    world.Step();
    EXPECT_EQ(ui->GetOpenedPopups(), (std::vector<BasePopup*>{status}));
}

TEST_F(PopupSystem, ATimedCloseLetsTouchesThroughAtOnceAndClosesLater) {
    WritePopup("UI/Popups/A");
    ProbePopup* popup = ui->OpenPopup<ProbePopup>("UI/Popups/A");
    engine::Ref<engine::GameObject> object(&popup->gameObject());
    auto* group = popup->GetComponent<engine::CanvasGroup>();
    // Touches pass through from this call on, although the popup stays on screen until the second
    // is over.
    popup->TimedClose(1.f);
    EXPECT_FALSE(group->blocksRaycasts);
    world.StepSeconds(0.9);
    EXPECT_EQ(popup->closeCalls, 0);
    // 0.9 + 0.2 = 1.1 s, just past the delay. The popup itself is gone now, so the check goes
    // through the reference and not through `popup`.
    world.StepSeconds(0.2);
    EXPECT_FALSE(object);
    EXPECT_EQ(Events("Window_closed").size(), 1u);
}

TEST_F(PopupSystem, AQuietPopupReportsNothingToAnalytics) {
    WritePopup("UI/Popups/Quiet", R"("_sendEvents": false)");
    WritePopup("UI/Popups/Loud");
    // Opened and closed within one frame, which is enough for both reports. The loud popup is the
    // control: its entries prove that reporting works and that the quiet one's absence comes from
    // its setting.
    ui->OpenPopup<ProbePopup>("UI/Popups/Quiet")->OnPressedClosePopup();
    ui->OpenPopup<ProbePopup>("UI/Popups/Loud")->OnPressedClosePopup();
    EXPECT_EQ(Events("Window_opened"), (std::vector<engine::AnalyticsParams>{{{"window_name", "Loud"}}}));
    EXPECT_EQ(Events("Window_closed"), (std::vector<engine::AnalyticsParams>{{{"window_name", "Loud"}}}));
}
