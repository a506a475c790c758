// Dialogues as the game ships them: the dialogue system, its sheet, the dialogue popup's template
// and the localisation table, in a scene with the popup system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "app/compose/GameCompositionRoot.h"
#include "core/Constants.h"
#include "core/GameContextRoot.h"
#include "core/IGameController.h"
#include "core/IGameStage.h"
#include "core/LocalizationManager.h"
#include "core/popups/ICampUi.h"
#include "data/items/ItemProfile.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/dialogue/DialoguePopup.h"
#include "story/dialogue/DialogueSystem.h"
#include "tests/core/popups/PopupTestScene.h"
#include "tests/story/StoryTestFakes.h"

using namespace game;
using testsupport::LogCapture;

namespace {

using storytest::CampStage;
using storytest::Controller;

// The tests count on this sheet entry having exactly two lines, so two advances end it. The
// speaker order matters too: the first line's speaker has no portrait and the second's does.
constexpr const char* kTools = "dialogue_first_tools";  // Fabricia (right), then Gustav (left)
constexpr const char* kArrival = "dialogue_arrival";    // four lines, two answers on the last

// The fixture is both a gtest fixture and a popup scene. The callbacks and the finish event write
// into one journal, so a test can check in a single comparison what was reported, how often and in
// which order.
class Dialogues : public ::testing::Test, public popuptest::PopupScene {
protected:
    Dialogues() : PopupScene(BRAMBLEHOLT_ASSETS_DIR) {
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        // The object is created inactive so that languagesData is set before the component comes
        // alive with SetActive(true). Activated first, it would start without its table.
        auto& texts = world.scene().CreateGameObject("LocalizationManager", nullptr, nullptr, false);
        texts.AddComponent<LocalizationManager>()->languagesData = engine::TextAssetRef("Localization/Localization");
        texts.SetActive(true);

        // Both errors are announced before the root is created, because the log capture has to
        // know of them by the time they are logged.
        LogCapture::ExpectError("Cannot bind ");
        LogCapture::ExpectError("Nothing is bound to game::IGameData");  // the shipped sheet has no rewards
        auto& root = world.CreateWith<GameCompositionRoot>("GameContextRoot");
        controller = &world.CreateWith<Controller>("GameController");
        camp = &world.CreateWith<CampStage>("Camp");
        // Only Gustav gets portraits here: emotion 0 is "P/Gustav" and emotion 1 is
        // "P/GustavGlad". Fabricia has an icon but no portrait. The portrait and cache tests rely
        // on this difference, so adding an emotion to her would change their results.
        auto tpl = engine::TemplateAsset::Parse(R"({"name": "DialogueSystem", "components": {"DialogueSystem": {
            "_dialogsSource": "Data/Dialogues",
            "_actors": [{"_actorId": "text-id-actor-gustav", "_characterEmotions": ["P/Gustav", "P/GustavGlad"], "_icon": "I/Gustav"},
                        {"_actorId": "text-id-actor-fabricia", "_icon": "I/Fabricia"}]}}})",
                                                "test", "test.json");
        system = engine::Instantiate(*tpl)->GetComponent<DialogueSystem>();
        // The bindings come after the system exists, since it is bound itself, and before the
        // first Step, in which it starts. Moving the Step above them would start the system
        // without these services.
        root.container().BindInstance<IUISystem>(*ui);
        root.container().BindInstance<IDialogueSystem>(*system);
        root.container().BindInstance<IGameController>(*controller);
        world.Step();  // the system reads its sheet as it starts
        // The "event " prefix tells this scene-wide signal apart from the "finished " entry, which
        // comes from the callback given to one StartDialogue call.
        finishedEvents = system->OnDialogueFinished().Subscribe([this](std::string id) { journal.push_back("event " + id); });
    }

    // The lambdas keep the id pointer and not a copy of the text, so the string has to outlive the
    // dialogue; literals and the constants above do. c1 and c2 say which of the two answers are on
    // offer.
    void Start(const char* id, bool c1 = true, bool c2 = true, bool hideUi = false) {
        system->StartDialogue(
            id, [this, id] { journal.push_back(std::string("finished ") + id); },
            [this](int choice) { journal.push_back("choice " + std::to_string(choice)); }, c1, c2, hideUi);
    }
    // A closing popup stays in the scene while it fades, so after a replacement two can exist at
    // once. Skipping the closing one yields the popup in play, or null. Text() and Press() use the
    // result unchecked, so they need a dialogue that is still open.
    DialoguePopup* Popup() {
        for (DialoguePopup* p : world.scene().FindAll<DialoguePopup>(true)) {
            if (!p->IsClosing()) return p;
        }
        return nullptr;
    }
    std::string Text(const char* path) { return Popup()->gameObject().Find(path)->GetComponent<engine::Text>()->text(); }
    void Press(const char* path) { Popup()->gameObject().Find(path)->GetComponent<engine::Button>()->Press(); }
    void RevealAll() { world.StepSeconds(5.0); }  // far longer than any shipped line takes

    Controller* controller = nullptr;
    CampStage* camp = nullptr;
    DialogueSystem* system = nullptr;
    std::vector<std::string> journal;
    engine::Disposable finishedEvents;
};

} // namespace

TEST_F(Dialogues, ADialoguePlaysLineByLineAndReportsItsEndOnce) {
    Start(kTools);
    ASSERT_NE(Popup(), nullptr);
    // The comparison covers the whole list of recorded events, so a second DialogStart would fail
    // it as well as a wrong id.
    EXPECT_EQ(Events("DialogStart"), (std::vector<engine::AnalyticsParams>{{{"id", kTools}}}));
    EXPECT_EQ(Text("Box/Headline"), "Fabricia");
    world.Step();  // a tap while the line appears shows all of it, and stays on it
    Press("Next");
    EXPECT_EQ(Popup()->CurrentLineIndex(), 0);
    EXPECT_EQ(Text("Box/Content"), "Bare hands will not cut a log. We need an axe.");
    Press("Next");
    EXPECT_EQ(Text("Box/Headline"), "Gustav");
    RevealAll();
    EXPECT_TRUE(journal.empty());
    Press("Next");
    // The order is part of the check: the shared event fires before the caller's own callback.
    EXPECT_EQ(journal, (std::vector<std::string>{std::string("event ") + kTools, std::string("finished ") + kTools}));
    EXPECT_EQ(Events("DialogFinish"), (std::vector<engine::AnalyticsParams>{{{"id", kTools}}}));
    // Three presses make three taps: one completes the first line, one leaves it, and one ends the
    // dialogue. RevealAll passes time and adds none.
    EXPECT_EQ(Events("UITap").size(), 3u);

    // taps during the fade-out end nothing a second time
    DialoguePopup* fading = world.scene().FindFirst<DialoguePopup>(true);
    // The handlers are called directly, not through the buttons, so it is the popup's own handling
    // that has to ignore them. Popup() cannot be used to find it, as it skips closing popups.
    fading->OnContinue();
    fading->OnChoiceButtonClick(1);
    EXPECT_EQ(journal.size(), 2u);
    // The two steps bracket the fade: the popup is still there after 0.2 seconds and gone after
    // 0.3 in total. A changed fade time has to stay between these or the numbers must follow.
    world.StepSeconds(0.2);
    EXPECT_NE(world.scene().FindFirst<DialoguePopup>(true), nullptr);
    world.StepSeconds(0.1);
    EXPECT_EQ(world.scene().FindFirst<DialoguePopup>(true), nullptr);
}

TEST_F(Dialogues, AnswersShowWhenTheirLineIsShownAndAChoiceOnTheLastLineComesAfterTheEnd) {
    Start(kArrival, true, false);
    for (int i = 0; i < 3; ++i) {
        RevealAll();
        EXPECT_FALSE(Popup()->gameObject().Find("Choices")->activeSelf());
        Press("Next");
    }
    RevealAll();
    engine::GameObject& o = Popup()->gameObject();
    ASSERT_TRUE(o.Find("Choices")->activeSelf());
    EXPECT_EQ(Text("Choices/Choice1/Text"), "Let's get to work");
    EXPECT_EQ(Text("Choices/Choice2/Text"), "Look around first");
    EXPECT_EQ(o.Find("Choices/Choice1/Icon")->GetComponent<engine::Image>()->sprite(), "I/Gustav");
    EXPECT_EQ(o.Find("Choices/Choice2/Icon")->GetComponent<engine::Image>()->sprite(), "I/Fabricia");
    // the second answer was not offered this time
    auto* choice2 = o.Find("Choices/Choice2")->GetComponent<engine::Button>();
    EXPECT_FALSE(choice2->interactable());
    EXPECT_FLOAT_EQ(choice2->GetComponent<engine::CanvasGroup>()->alpha(), DialoguePopup::kUnavailableChoiceAlpha);
    EXPECT_FLOAT_EQ(o.Find("Choices/Choice1")->GetComponent<engine::CanvasGroup>()->alpha(), 1.f);
    // Pressing the unavailable answer must do nothing: the empty journal shows that neither the
    // end nor a choice was reported.
    choice2->Press();
    EXPECT_TRUE(journal.empty());

    Press("Choices/Choice1");
    // Choices are numbered from 1, so the first button reports 1. The choice comes last, after
    // both end reports, so a caller's choice handler runs when the dialogue is already over.
    EXPECT_EQ(journal, (std::vector<std::string>{std::string("event ") + kArrival, std::string("finished ") + kArrival,
                                                 "choice 1"}));
}

TEST_F(Dialogues, AnUnknownIdEndsAtOnceWithoutAPopup) {
    LogCapture::ExpectError("No dialogue 'no_such_dialogue'");
    Start("no_such_dialogue");
    // The event carries an empty id, since no dialogue was found. The id in the second entry is
    // the one Start() captured, so it shows only that the callback ran. A caller waiting for the
    // end is therefore not left hanging.
    EXPECT_EQ(journal, (std::vector<std::string>{"event ", "finished no_such_dialogue"}));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(Events("DialogStart").empty());
}

TEST_F(Dialogues, ANewDialogueClosesTheShownOneWhichStillReportsItsEnd) {
    Start(kArrival);
    DialoguePopup* first = Popup();
    Start(kTools);
    // No time has passed since the second Start, so the first popup is still in the scene, fading,
    // and its pointer can be read. After the step below it must not be used.
    EXPECT_TRUE(first->IsClosing());
    DialoguePopup* second = Popup();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Dialogue()->DialogueId(), kTools);
    // the waiter of the first dialogue goes on; the new one still plays
    EXPECT_EQ(journal, (std::vector<std::string>{std::string("event ") + kArrival, std::string("finished ") + kArrival}));
    world.StepSeconds(1.0);
    EXPECT_EQ(world.scene().FindAll<DialoguePopup>(true).size(), 1u);
}

TEST_F(Dialogues, TheSpeakersPortraitStandsOnItsSideFromTheNextFrame) {
    Start(kTools);
    engine::GameObject& o = Popup()->gameObject();
    // Fabricia has no portraits: neither side shows one
    world.Step();
    EXPECT_FALSE(o.Find("LeftPerson")->activeSelf());
    EXPECT_FALSE(o.Find("RightPerson")->activeSelf());
    RevealAll();
    // The press changes the line at once but the portrait only in the next frame, so the left side
    // is still hidden right after it and shown after one Step.
    Press("Next");
    EXPECT_FALSE(o.Find("LeftPerson")->activeSelf());
    world.Step();
    EXPECT_TRUE(o.Find("LeftPerson")->activeSelf());
    EXPECT_FALSE(o.Find("RightPerson")->activeSelf());
    EXPECT_EQ(o.Find("LeftPerson")->GetComponent<engine::Image>()->sprite(), "P/Gustav");
}

TEST_F(Dialogues, TheCampsMainUiHidesWhileADialogueThatAsksForItPlays) {
    const struct {
        bool inCamp;
        bool hideUi;
        // The visibility calls the camp should receive, in order: {false, true} is one hide at the
        // start and one show at the end. An empty list means the camp's UI is never touched,
        // whether because hiding was not asked for or because no camp is the current stage.
        std::vector<bool> expected;
    } cases[] = {
        {true, true, {false, true}},
        {true, false, {}},
        {false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inCamp) + std::to_string(c.hideUi));
        camp->uiVisible.clear();
        controller->stage = c.inCamp ? camp : nullptr;
        Start(kTools, true, true, c.hideUi);
        if (c.hideUi && c.inCamp) {
            // Checked before any frame runs: the hide has to happen inside StartDialogue itself,
            // and the matching show must not have come yet.
            EXPECT_EQ(camp->uiVisible, std::vector<bool>{false});
        }
        for (int i = 0; i < 2; ++i) {
            RevealAll();
            Press("Next");
        }
        // Gives the popup time to fade out, so the next case starts without a leftover from this
        // one.
        world.StepSeconds(0.5);
        EXPECT_EQ(camp->uiVisible, c.expected);
    }
}

TEST_F(Dialogues, APortraitIsCachedOncePerSpeaker) {
    const DialogueInfo& arrival = system->Dialogs()[0];
    ASSERT_EQ(arrival.DialogueId(), kArrival);
    const DialogueLineInfo& gustav = arrival.Lines()[0];
    const DialogueLineInfo& gustavGlad = arrival.Lines()[2];
    ASSERT_EQ(gustavGlad.EmotionIndex(), 1);
    EXPECT_EQ(system->AddDialogueCharacter(gustav).path, "P/Gustav");
    // Both lines belong to Gustav, and the cache goes by speaker, not by emotion. His first line
    // yields "P/Gustav"; the glad line yields an empty reference because he is already cached.
    EXPECT_TRUE(system->AddDialogueCharacter(gustavGlad).empty());
    // a speaker without portraits is not cached, so it never yields one
    EXPECT_TRUE(system->AddDialogueCharacter(arrival.Lines()[1]).empty());
    EXPECT_EQ(system->GetDialogueActor("text-id-actor-fabricia")->Icon().path, "I/Fabricia");
    EXPECT_EQ(system->GetDialogueActor("nobody"), nullptr);
}

TEST_F(Dialogues, AnswersAndRewardsOfALineGoWhenTheNextLineShows) {
    ItemProfile wood;
    wood.SetId("wood");
    DialogueInfo info;
    info.SetId("probe");
    std::vector<Item> rewards;
    // The same item is entered twice, 3 and 1, and two cells are expected below: entries are shown
    // one by one and not added up to a single 4.
    rewards.emplace_back(&wood, 3);
    rewards.emplace_back(&wood, 1);
    info.AddLine("text-id-actor-gustav", "Take these.", 0).SetCRewards(std::move(rewards));
    info.AddLine("text-id-actor-fabricia", "Which way?", 1).SetChoiceButtons({{"text-id-actor-gustav", "text-id-dialogue-arrival-yes"}});
    info.AddLine("text-id-actor-gustav", "Off we go.", 0);
    // The popup is opened and set up directly, without the dialogue system, so a hand-made
    // dialogue can be played that is not in the sheet.
    DialoguePopup* popup = ui->OpenPopup<DialoguePopup>(Constants::DIALOGUE_POPUP);
    ASSERT_NE(popup, nullptr);
    popup->Setup(info, false);
    engine::GameObject& row = *popup->gameObject().Find("Rewards");
    auto activeCells = [&row] {
        int n = 0;
        // Cells marked for destruction can still be children of the row until they are really
        // removed, so they are left out. Counting activeSelf alone could report rewards of a line
        // that has already gone.
        for (size_t i = 0; i < row.childCount(); ++i) n += row.GetChild(i)->activeSelf() && !row.GetChild(i)->IsDestroyPending();
        return n;
    };
    RevealAll();
    ASSERT_TRUE(row.activeSelf());
    EXPECT_EQ(activeCells(), 2);
    Press("Next");  // past the rewards without tapping them
    EXPECT_FALSE(row.activeSelf());
    EXPECT_EQ(activeCells(), 0);
    RevealAll();
    EXPECT_TRUE(popup->gameObject().Find("Choices")->activeSelf());
    // The answer is on the middle line here, so Next can pass it without a choice, and the third
    // line must not inherit the buttons.
    Press("Next");  // past the answer without choosing
    EXPECT_FALSE(popup->gameObject().Find("Choices")->activeSelf());
    EXPECT_EQ(Text("Box/Headline"), "Gustav");
}
