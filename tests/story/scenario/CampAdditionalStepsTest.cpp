// The jobs that ride on story steps in the camp: cutscene framing, interaction switches, hidden
// objects, the camera and the characters' places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "characters/CharacterView.h"
#include "core/Constants.h"
#include "core/camera/CameraController2.h"
#include "core/popups/CutsceneBoxView.h"
#include "core/popups/UISystem.h"
#include "data/items/CharacterProfile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "location/IEntityTag.h"
#include "location/ObjectSelectorLocation.h"
#include "story/CameraMoveTutorialPopup.h"
#include "story/scenario/CampAdditionalSteps.h"
#include "tests/story/StoryTestFakes.h"
#include "tests/story/quests/QuestFixture.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// The camp stage with a real tap selector and camera rig, as the steps switch them.
class CampWithRig : public storytest::CampStage {
public:
    // Both getters hand out plain pointers that the fixture fills after it has created the
    // selector and the rig. Until then they are null.
    ObjectSelectorLocation* GetObjectSelectorLocation() const override { return selector; }
    CameraController2* GetCameraController() const override { return rig; }
    ObjectSelectorLocation* selector = nullptr;
    CameraController2* rig = nullptr;
};

// A camp object with a tag, as buildings and resources carry them.
class Tagged : public engine::Component, public IEntityTag {
public:
    const std::string& EntityTag() const override { return tag; }
    std::string tag;
};

// A step the tests start and end by hand, with the additional steps they attach.
class PlainStep : public GameScenarioStepBase {
public:
    // Adds the extra step to this step's own object and enters it in additionalSteps, so it gets
    // this step's start and end hooks. Call it before ActivateNow, as the tests do, or the start
    // hook has already gone by. The object keeps the component; the reference is there to set its
    // fields.
    template <class T> T& Attach() {
        T& extra = *gameObject().AddComponent<T>();
        additionalSteps.emplace_back(&extra);
        return extra;
    }
};

class AdditionalSteps : public ::testing::Test {
protected:
    // Builds the camp from the outside in: the popup system and its canvas, then the stage with
    // its selector and rig, then the controller that answers with that stage. The interfaces are
    // bound last, when the objects behind them exist, and one world step runs before a test
    // touches anything.
    AdditionalSteps() {
        // Announced before the rig is created, because a rig without a camera reports this as an
        // error.
        LogCapture::ExpectError("has no camera");  // the rig alone is all these steps need
        auto& root = *q.world.scene().FindFirst<GameContextRoot>();
        ui = &q.world.CreateWith<UISystem>("UISystem");
        auto& canvas = engine::CreateUIObject(q.world.scene(), "GameCanvas");
        canvas.AddComponent<engine::Canvas>();
        ui->SetStaticPopupsRoot(&canvas.transform());
        stage = &q.world.CreateWith<CampWithRig>("Location_2d");
        stage->selector = &q.world.CreateWith<ObjectSelectorLocation>("Selector");
        stage->rig = &q.world.CreateWith<CameraController2>("CameraRig");
        controller = &q.world.CreateWith<storytest::Controller>("GameController");
        controller->stage = stage;
        root.container().BindInstance<IUISystem>(*ui);
        root.container().BindInstance<IGameController>(*controller);
        // The last argument creates the object inactive, which is how a step waits until
        // ActivateNow.
        auto& o = q.world.scene().CreateGameObject("Step", nullptr, nullptr, false);
        step = o.AddComponent<PlainStep>();
        q.world.Step();
    }

    // Finds the box by its type among the opened popups and gives null when there is none, so the
    // same call checks both that the frame opened and that it closed.
    CutsceneBoxView* OpenBox() const {
        for (BasePopup* popup : ui->GetOpenedPopups()) {
            if (auto* box = dynamic_cast<CutsceneBoxView*>(popup)) return box;
        }
        return nullptr;
    }
    bool TutorialOpen() const {
        for (BasePopup* popup : ui->GetOpenedPopups()) {
            if (dynamic_cast<CameraMoveTutorialPopup*>(popup)) return true;
        }
        return false;
    }
    // True only when taps and camera movement are both on, so a false result does not tell which
    // one is off. The cutscene test therefore checks the two separately while the camp is locked.
    bool Interactive() const { return stage->selector->enabled() && stage->rig->CanMove; }

    // The world in here holds the objects that the pointers below refer to. Those pointers own
    // nothing and are good only as long as this member lives.
    questtest::QuestWorld q;
    UISystem* ui = nullptr;
    CampWithRig* stage = nullptr;
    storytest::Controller* controller = nullptr;
    PlainStep* step = nullptr;
};

} // namespace

TEST_F(AdditionalSteps, ACutsceneHidesTheDisplayAndLocksTheCampUntilItsStepEnds) {
    for (bool hideUi : {true, false}) {
        SCOPED_TRACE(hideUi);
        // The stage serves both passes, so the calls noted in the first one are dropped before the
        // second is judged.
        stage->uiVisible.clear();
        auto& o = q.world.scene().CreateGameObject("Cutscene", nullptr, nullptr, false);
        auto* cutscene = o.AddComponent<PlainStep>();
        auto& start = cutscene->Attach<StepStartCutscene>();
        start._hideUi = hideUi;
        auto& group = q.world.Create("Counters");
        auto* counters = group.AddComponent<engine::CanvasGroup>();
        start._additionalObjToHide.emplace_back(counters);
        // The start and end parts ride on the same step and share the counters: the first acts on
        // activation, the second on finish. Each keeps its own list, so an object to be hidden and
        // shown again must be entered in both.
        cutscene->Attach<StepEndCutscene>()._additionalObjToShow.emplace_back(counters);

        cutscene->ActivateNow();
        q.world.StepSeconds(0.5);  // the frame has faded in
        // With hideUi the stage is told once to hide its display. Without it there must be no call
        // at all, not even one that shows the display, hence the empty list.
        EXPECT_EQ(stage->uiVisible, hideUi ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_FLOAT_EQ(counters->alpha(), hideUi ? 0.f : 1.f);
        // the frame opens and the camp takes no taps nor drags, whatever the display does
        ASSERT_NE(OpenBox(), nullptr);
        EXPECT_FALSE(stage->selector->enabled());
        EXPECT_FALSE(stage->rig->CanMove);

        cutscene->FinishNow();
        q.world.StepSeconds(0.5);
        // The end part shows the display whether or not the start hid it: in the second pass the
        // list was still empty before the finish, so this last entry can only come from the end.
        EXPECT_EQ(stage->uiVisible.back(), true);
        EXPECT_FLOAT_EQ(counters->alpha(), 1.f);
        EXPECT_EQ(OpenBox(), nullptr);  // faded out and closed
        EXPECT_TRUE(Interactive());
    }
}

TEST_F(AdditionalSteps, InteractionSwitchesActOnTheirOwnHookOnlyAndOnlyInTheCamp) {
    const struct {
        bool startSwitch;  // the start enabler (else the end enabler)
        bool inCamp;
        bool afterStart, afterEnd;  // the camp's interactions
    } cases[] = {
        {true, true, false, false},
        {false, true, true, false},
        {true, false, true, true},  // on the map, the camp is left alone
    };
    // In the first row the start switch turns interactions off and nothing turns them back on, so
    // they are still off after the end. In the second they stay on through the start and go off at
    // the finish.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.startSwitch) + std::to_string(c.inCamp));
        // Earlier rows leave the camp locked, so both switches are turned on again before each
        // row.
        stage->selector->SetEnabled(true);
        stage->rig->CanMove = true;
        controller->stage = c.inCamp ? stage : nullptr;
        auto& o = q.world.scene().CreateGameObject("Switch", nullptr, nullptr, false);
        auto* s = o.AddComponent<PlainStep>();
        if (c.startSwitch) s->Attach<StepLocationInteractionStartEnabler>()._enable = false;
        else s->Attach<StepLocationInteractionEndEnabler>()._enable = false;
        s->ActivateNow();
        EXPECT_EQ(Interactive(), c.afterStart);
        s->FinishNow();
        EXPECT_EQ(Interactive(), c.afterEnd);
    }
}

TEST_F(AdditionalSteps, DisablingObjectsDeactivatesTheActiveOnesByNameAndSkipsTheMissing) {
    auto& trunk = q.world.Create("CinematicTrunk");
    auto& hidden = q.world.Create("Crystal");
    hidden.SetActive(false);
    // The name that matches nothing stands between two that do, so the step has to get past it.
    // The crystal is inactive beforehand and must simply stay so.
    step->Attach<StepDisableObjects>().objectNames = {"CinematicTrunk", "NoSuchObject", "Crystal"};
    step->ActivateNow();
    EXPECT_FALSE(trunk.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
}

TEST_F(AdditionalSteps, TheCameraTutorialOpensTwoSecondsAfterTheSecondOrderUnlessTheCameraWasDragged) {
    const struct {
        const char* name;
        int orders;
        bool dragDuringWait;
        bool endDuringWait;
        bool opens;
    } cases[] = {
        {"one order with no wood: not yet", 1, false, false, false},
        {"the second order", 2, false, false, true},
        {"a third order changes nothing", 3, false, false, true},
        {"a drag while it waits", 2, true, false, false},
        {"the step ends while it waits", 2, false, true, false},
    };
    // Each row places its orders at 0 s, looks at 1 s and again at 2.5 s, which puts the
    // two-second delay between the two looks. The drag or the early end comes at 1 s, while the
    // popup is still pending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The popup system is shared by the rows, so a tutorial opened by one row is closed here,
        // or the next row would see it as its own.
        for (BasePopup* popup : ui->GetOpenedPopups()) popup->OnPressedClosePopup();
        q.world.Step();
        auto& o = q.world.scene().CreateGameObject("Tutorial", nullptr, nullptr, false);
        auto* s = o.AddComponent<PlainStep>();
        auto& tutorial = s->Attach<StepMoveCameraTutorial>();
        s->ActivateNow();
        for (int i = 0; i < c.orders; ++i) q.logic->OnStartOrder().Invoke(nullptr);
        q.world.StepSeconds(1.0);
        if (c.dragDuringWait) stage->rig->OnDrag.Invoke();
        if (c.endDuringWait) s->FinishNow();
        EXPECT_FALSE(TutorialOpen());
        q.world.StepSeconds(1.5);
        EXPECT_EQ(TutorialOpen(), c.opens);
        EXPECT_EQ(tutorial.showPopup, c.opens);
        // By now the step has ended in each row, here or during the wait. Left running, it would
        // go on counting the orders of the rows that follow.
        if (!c.endDuringWait) s->FinishNow();
        // an ended step no longer counts orders
        const int counted = tutorial.ordersCounter;
        q.logic->OnStartOrder().Invoke(nullptr);
        EXPECT_EQ(tutorial.ordersCounter, counted);
    }
}

TEST_F(AdditionalSteps, TheCameraGoesToTheTaggedObjectASecondLaterUnlessTheStepEndedFirst) {
    // A second tagged object with another tag is in the scene, so taking whichever tagged object
    // comes first would not be enough.
    auto& other = q.world.CreateWith<Tagged>("Tree");
    other.tag = "tree";
    auto& van = q.world.CreateWith<Tagged>("Van");
    van.tag = "van";
    van.transform().SetPosition({6, 0, 5});
    const struct {
        const char* tag;
        bool endFirst;
        bool moves;
    } cases[] = {{"van", false, true}, {"van", true, false}, {"no-such-tag", false, false}};
    const engine::Vector3 target{7, 0, 3};  // the van and the offset
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.endFirst ? " ended first" : ""));
        // The first row leaves the rig at the target. Without this return to the origin the later
        // rows would start where they must not arrive.
        stage->rig->SetCameraPosition({0, 0, 0}, true);
        q.world.Step();
        auto& o = q.world.scene().CreateGameObject("Look", nullptr, nullptr, false);
        auto* s = o.AddComponent<PlainStep>();
        auto& look = s->Attach<StepMoveCameraToEntityWithTag>();
        look.entityTag = c.tag;
        look.cameraOffset = {1, 0, -2};
        auto atTarget = [&] { return engine::Vector3::Distance(stage->rig->transform().position(), target) < 0.05f; };
        s->ActivateNow();
        q.world.StepSeconds(0.9);
        EXPECT_FALSE(atTarget()) << "not before the second is up";
        if (c.endFirst) s->FinishNow();
        // This brings the total to 1.2 s, so the camera has about 0.2 s after its one-second wait
        // to come within 0.05 of the target.
        q.world.StepSeconds(0.3);
        EXPECT_EQ(atTarget(), c.moves);
        if (!c.endFirst) s->FinishNow();
    }
}

TEST_F(AdditionalSteps, RepositioningMovesTheCampCharactersItFindsKeepsTheirPlacesAndSavesOnce) {
    CharacterProfile wren;
    wren.SetId(questtest::kWren);
    auto& view = q.world.Create(questtest::kWren);
    // The view is given a profile with the character's id before the step runs, since the step
    // looks its characters up by id.
    view.AddComponent<CharacterView>()->SetProfile(wren);
    q.world.Step();
    // Saves made while the world was set up are dropped, so the count at the end covers the
    // repositioning alone.
    q.repo->saved.clear();
    auto& repos = step->Attach<StepReposUnits>();
    // The unknown character comes first on purpose: the step must pass over it and still move the
    // second one.
    repos.reposInfos = {{"id-character-nobody", {9, 0, 9}, {0, 0, 0}},
                        {questtest::kWren, {2, 0, -3}, {0, 90, 0}}};
    step->ActivateNow();
    EXPECT_EQ(view.transform().position(), (engine::Vector3{0, 0, 0}));  // not before the step ends
    step->FinishNow();
    q.world.Step();
    EXPECT_EQ(view.transform().position(), (engine::Vector3{2, 0, -3}));
    EXPECT_NEAR(view.transform().eulerAngles().y, 90.f, 1e-3f);
    // The new place has to reach the character's saved data as well as the view in the scene, or
    // the move would be lost when the camp is built again.
    EXPECT_EQ(q.Character(questtest::kWren).Pos(), (engine::Vector3{2, 0, -3}));
    EXPECT_EQ(q.repo->saved.size(), 1u);
}
