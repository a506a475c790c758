/*
 * Drives GameController between the camp and the adventure map, with a fake map controller whose
 * set-up ends only when the test calls Complete. A switch covers the screen with the fader,
 * exchanges the two places behind it and then uncovers; the tests stop at chosen times along that
 * path to read state, events and visibility. Start brings the game to the uncovered camp and sets
 * the time origin that StepTo counts from. Load reads the templates and scene options, so they
 * must be settled before Start is called.
 */
#include <functional>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "ShellTestScene.h"
#include "core/IAdventureMapController.h"
#include "core/IGameController.h"
#include "engine/ui/CanvasGroup.h"
#include "location/ObjectSelectorLocation.h"
#include "location/Stage3d.h"

using namespace game;
using shelltest::FakePlayerLogic;
using shelltest::ShellTest;
using testsupport::LogCapture;

namespace {

// The map's controller: its set-up completes when the test says so.
class FakeMapController : public engine::Component, public IAdventureMapController {
public:
    // The callback is kept and not run, which leaves the controller waiting in the middle of its
    // switch.
    void Setup(std::function<void()> onComplete) override {
        ++setups;
        complete = std::move(onComplete);
    }
    void PostSetup() override { ++postSetups; }
    void SetUiActive(bool active) override { uiActive = active; }
    void SetCanSelect(bool value) override { canSelect = value; }
    engine::Event<engine::Component*>& OnInteractedWithPoi() override { return interacted; }
    engine::Event<engine::Component*>& OnVisitedPoi() override { return visited; }
    void Complete() {
        // Moved to a local before the call, so a Setup made from inside the callback can store its
        // own function without replacing the one that is running. With no Setup before it the
        // function is empty and nothing happens.
        std::function<void()> done = std::move(complete);
        if (done) done();
    }

    std::function<void()> complete;
    int setups = 0, postSetups = 0;
    // The starting values are the opposite of what the tests look for first, so a call that never
    // arrives is noticed.
    bool uiActive = true;
    bool canSelect = false;
    engine::Event<engine::Component*> interacted, visited;
};

class GameStates : public ShellTest {
protected:
    // The scene text names the class, so it is registered in the constructor, before a test can
    // load the scene.
    GameStates() { engine::ClassRegistry::Global().Register<FakeMapController>("FakeMapController"); }

    // The game after start-up, uncovered and in the camp.
    bool Start(bool withMap = true) {
        shelltest::SceneOptions o;
        if (withMap) {
            // The fragment ends with a comma because it goes in front of the other roots, and the
            // field below begins with one because it follows other fields. The map starts
            // inactive; opening it has to switch it on.
            o.leadingRoots = R"({"name": "AdventureMapController", "id": "map", "active": false,
                                 "components": {"FakeMapController": {}}},)";
            o.controllerFields = R"(, "_adventureMapController": "#map")";
        }
        if (!Load(o)) return false;
        world.Step();
        // Start-up waits for the player logic. Once that is finished, three seconds are enough for
        // the camp to appear and the fader to go, which the return value checks.
        Find<FakePlayerLogic>().Finish();
        world.StepSeconds(3.0);
        controller = &Find<GameController>();
        fader = &Find<GameFader>();
        // The map's object is inactive at this point, so the search is made with true. Without a
        // map the pointer is not to be used.
        map = world.scene().FindFirst<FakeMapController>(true);
        // Subscribed only now, after start-up, so the list holds nothing but the events of the
        // switches a test makes itself.
        subscriptions.push_back(controller->OnAdventureMapOpened().Subscribe(
            [this](bool v) { events.push_back(std::string("map ") + (v ? "opened" : "closed")); }));
        subscriptions.push_back(controller->OnLocationOpened().Subscribe(
            [this](bool v) { events.push_back(std::string("camp ") + (v ? "opened" : "closed")); }));
        t0 = engine::Time::time();
        return !fader->gameObject().activeSelf() && controller->CurrentState() == GameState::Location;
    }
    // The small tolerance keeps a rounding error in the summed time from costing one extra step.
    // Times count from t0, not from the last call: StepTo(0.1) and then StepTo(1.5) runs 1.4
    // seconds more. A time already passed runs no step.
    void StepTo(double t) {
        while (engine::Time::time() < t0 + t - 1e-9) world.Step();
    }
    void Restart() { t0 = engine::Time::time(); }
    // Both halves must be active, so a camp that is only half shown counts as not shown.
    bool CampShown() { return Object("Stage3DRoot/Location_3d").activeSelf() && Object("GameCanvas/StageUIRoot/Location_2d").activeSelf(); }

    GameController* controller = nullptr;
    GameFader* fader = nullptr;
    FakeMapController* map = nullptr;
    std::vector<std::string> events;
    // Kept in the fixture so that the listeners, which capture this, stay subscribed throughout
    // the test.
    std::vector<engine::Disposable> subscriptions;
    double t0 = 0.0;
};

} // namespace

TEST_F(GameStates, TheMapOpensBehindTheFaderOnlyOnceItsSetUpHasCompleted) {
    ASSERT_TRUE(Start());
    controller->OpenAdventureMap();
    StepTo(0.1);
    EXPECT_TRUE(fader->gameObject().activeSelf());
    EXPECT_EQ(map->setups, 0);  // not before the screen is covered
    EXPECT_TRUE(CampShown());

    StepTo(1.5);  // covered: the camp is put away and the map sets up, for as long as it takes
    EXPECT_EQ(map->setups, 1);
    EXPECT_TRUE(map->gameObject().activeSelf());
    EXPECT_FALSE(CampShown());
    // Although the camp is hidden and the map active, the state has not turned and no event was
    // raised. Both wait for the set-up to complete.
    EXPECT_EQ(controller->CurrentState(), GameState::Location);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);

    map->Complete();
    // No step is made after Complete: the post set-up, the state and the event all follow within
    // that call.
    EXPECT_EQ(map->postSetups, 1);
    EXPECT_EQ(controller->CurrentState(), GameState::AdventureMap);
    EXPECT_EQ(controller->PrevState(), GameState::Location);
    EXPECT_EQ(events, (std::vector<std::string>{"map opened"}));
    Restart();
    StepTo(0.45);
    EXPECT_FLOAT_EQ(fader->Opacity(), 1.f);  // uncovered half a second after the map is ready
    // Half a second of waiting and 0.2 seconds of fading end at 0.7, shortly before this point.
    StepTo(0.75);
    EXPECT_FALSE(fader->gameObject().activeSelf());
}

TEST_F(GameStates, BackToTheCampTheMapClosesTheStateTurnsAtOnceAndTheEventWaitsForTheFadeOut) {
    ASSERT_TRUE(Start());
    controller->OpenAdventureMap();
    // The cover takes 0.2 seconds, so by now Setup has been called and there is a callback to
    // complete.
    StepTo(0.3);
    map->Complete();
    StepTo(1.5);
    // Drops "map opened", so that the lists below show the way back only.
    events.clear();
    ASSERT_FALSE(fader->gameObject().activeSelf());

    Restart();
    controller->OpenLocation(1, {});
    // The chosen location is stored with the player as text, and at once, before the screen is
    // covered.
    EXPECT_EQ(Find<FakePlayerLogic>().GetParameterValue("location_index"), "1");
    StepTo(0.25);  // covered: the map closed, the camp is back at location 1, the state already the camp
    EXPECT_EQ(events, (std::vector<std::string>{"map closed"}));
    EXPECT_FALSE(map->gameObject().activeSelf());
    EXPECT_FALSE(map->uiActive);
    EXPECT_TRUE(CampShown());
    EXPECT_EQ(Object("Stage3DRoot/Location_3d").GetComponent<Stage3d>()->LocationIndex(), 1);
    EXPECT_EQ(controller->CurrentState(), GameState::Location);
    EXPECT_EQ(controller->PrevState(), GameState::AdventureMap);
    StepTo(0.85);  // still fading out
    EXPECT_EQ(events.size(), 1u);
    // Covering takes 0.2 seconds, the wait 0.5 and uncovering 0.2, which puts the event at about
    // 0.9. The checks at 0.85 and 0.95 stand on either side of it.
    StepTo(0.95);
    EXPECT_EQ(events, (std::vector<std::string>{"map closed", "camp opened"}));
    EXPECT_FALSE(fader->gameObject().activeSelf());
}

TEST_F(GameStates, ARequestWhileASwitchRunsIsIgnoredAndTheFirstSwitchStillEnds) {
    ASSERT_TRUE(Start());
    controller->OpenAdventureMap();
    // The fader is half way to covering, and the map's set-up has not begun.
    StepTo(0.1);
    controller->OpenLocation(1, {});  // a second tap while the fader covers
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "is ignored: another switch is still under way"));
    StepTo(0.5);
    map->Complete();
    Restart();
    // If the refused request had been queued, it would have started by now and the state would not
    // have stayed on the map.
    StepTo(1.0);
    EXPECT_EQ(controller->CurrentState(), GameState::AdventureMap);
    EXPECT_EQ(events, (std::vector<std::string>{"map opened"}));
    EXPECT_FALSE(fader->gameObject().activeSelf());

    // Once it has ended, the next switch goes through.
    controller->OpenLocation(1, {});
    Restart();
    StepTo(1.0);
    EXPECT_EQ(controller->CurrentState(), GameState::Location);
    EXPECT_EQ(events.back(), "camp opened");
}

TEST_F(GameStates, WithoutAMapControllerTheMapDoesNotOpenAndTheCampStays) {
    ASSERT_TRUE(Start(false));
    LogCapture::ExpectError("has no map controller");
    // The request is refused before anything is covered or put away, so there is nothing to undo.
    controller->OpenAdventureMap();
    StepTo(0.5);
    EXPECT_FALSE(fader->gameObject().activeSelf());
    EXPECT_TRUE(CampShown());
    EXPECT_EQ(controller->CurrentState(), GameState::Location);
    EXPECT_TRUE(events.empty());
    controller->OpenLocation(0, {});  // no switch was left hanging
    StepTo(1.5);
    // Asking for the camp while already in it still runs a full switch and raises its event. There
    // is no "map closed", because no map was open.
    EXPECT_EQ(events, (std::vector<std::string>{"camp opened"}));
}

TEST_F(GameStates, TheMapsPointEventsReachTheListenersAndItsSelectionIsSwitchedOnlyOnTheMap) {
    ASSERT_TRUE(Start());
    std::vector<std::string> heard;
    engine::Disposable interacted =
        controller->AddInteractedWithPoiListener([&](engine::Component* p) { heard.push_back("interacted " + p->GetName()); });
    engine::Disposable visited =
        controller->AddVisitedPoiListener([&](engine::Component* p) { heard.push_back("visited " + p->GetName()); });
    // The events carry a component, and the fake serves as one at hand. What the listeners report
    // is the name of its object, "Ruins".
    auto* point = world.Create("Ruins").AddComponent<FakeMapController>();
    map->interacted.Invoke(point);
    map->visited.Invoke(point);
    // Only this subscription is ended. The second call of the event must therefore add nothing,
    // which leaves two entries and not three.
    interacted.Dispose();
    map->interacted.Invoke(point);
    EXPECT_EQ(heard, (std::vector<std::string>{"interacted Ruins", "visited Ruins"}));

    controller->EnableSelection(true);  // in the camp: not the map's business
    EXPECT_FALSE(map->canSelect);
    controller->OpenAdventureMap();
    StepTo(0.3);
    map->Complete();
    // Completing has already turned the state to the map, so the selection reaches it without
    // another step.
    controller->EnableSelection(true);
    EXPECT_TRUE(map->canSelect);
    controller->EnableSelection(false);
    EXPECT_FALSE(map->canSelect);
}

TEST_F(GameStates, InTheCampTheScreenUiAndItsSelectionAreSwitchedThroughTheCampStage) {
    // "#stageUi" is the id of this very object, so the stage's field points to the CanvasGroup
    // beside it. The templates are written before Start because start-up builds the stage from
    // them.
    WriteTemplate("Location_2d", R"({"rect": {}, "id": "stageUi",
        "components": {"CanvasGroup": {}, "LocationStage": {"_canvasGroup": "#stageUi"}}})");
    WriteTemplate("Location_3d", R"({"components": {"Stage3d": {"_locations": ["#home"]}}, "children": [
        {"name": "Camp", "id": "home"},
        {"name": "Selector", "components": {"ObjectSelectorLocation": {}}}]})");
    ASSERT_TRUE(Start());
    auto* selector = Object("Stage3DRoot/Location_3d/Selector").GetComponent<ObjectSelectorLocation>();
    auto* ui = Object("GameCanvas/StageUIRoot/Location_2d").GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(selector && ui);

    controller->SetUiVisible(false, false);
    // Clicks and selection stop at once, while the opacity needs time to fade and is read only
    // after 0.3 seconds.
    EXPECT_FALSE(ui->blocksRaycasts);
    EXPECT_FALSE(selector->CanSelect);
    world.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(ui->alpha(), 0.f);
    // Selection can be switched on by itself while the UI stays hidden.
    controller->EnableSelection(true);
    EXPECT_TRUE(selector->CanSelect);
    controller->SetUiVisible(true, true);
    world.StepSeconds(0.3);
    EXPECT_TRUE(ui->blocksRaycasts);
    EXPECT_FLOAT_EQ(ui->alpha(), 1.f);
}
