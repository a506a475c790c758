// The step-by-step quest hint that leads through the order strip and the order's actions popup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/IUISystem.h"
#include "core/popups/BasePopup.h"
#include "engine/ui/Button.h"
#include "story/quests/IQuestHintTargets.h"
#include "story/quests/QuestHintBehaviours.h"
#include "tests/story/quests/QuestFixture.h"

using namespace game;
using namespace questtest;

namespace {

// The popups a test holds open; nothing else of the UI system is used.
class OpenPopups : public engine::Component, public IUISystem {
public:
    engine::Event<std::string, engine::GameObject*>& EventPopupOpened() override { return opened; }
    engine::Event<std::string, engine::GameObject*>& EventPopupClosed() override { return closed; }
    GameFader* Fader() const override { return nullptr; }
    void SetupLayersFor(engine::GameObject&) override {}
    engine::Transform* GetStaticPopupsRoot() const override { return nullptr; }
    void SetStaticPopupsRoot(engine::Transform*) override {}
    engine::Transform* GetDefaultLayerTransform() const override { return nullptr; }
    engine::Transform* GetLayerTransform(UISystemLayer) const override { return nullptr; }
    // Returns whatever the test has put in popups. A test opens or closes a popup for the hint by
    // editing that list, not by calling the open methods, which do nothing here.
    std::vector<BasePopup*> GetOpenedPopups() override { return popups; }
    BasePopup* OpenPopupOfClass(std::string_view, const PopupArgs&, PopupFinder) override { return nullptr; }
    BasePopup* OpenPopupUnder(std::string_view, engine::Transform*, const PopupArgs&, PopupFinder) override { return nullptr; }
    BasePopup* OpenPopupOnLayer(std::string_view, UISystemLayer, const PopupArgs&, PopupFinder) override { return nullptr; }
    BasePopup* OpenPopup2OfClass(std::string_view, const PopupArgs&, PopupFinder) override { return nullptr; }
    void ClosePopup(std::string_view, engine::GameObject*) override {}
    void CloseAllOpenedPopups() override {}
    // Only counts the request. The popups list is left alone, so a test must empty it by hand when
    // a popup is meant to be gone.
    void CloseAllClosablePopups() override { ++closedForLesson; }
    int AddToShowingQueue(BasePopup*) override { return -1; }

    engine::Event<std::string, engine::GameObject*> opened;
    engine::Event<std::string, engine::GameObject*> closed;
    std::vector<BasePopup*> popups;
    int closedForLesson = 0;
};

// An order strip entry with its button.
class Entry : public engine::Component, public IQuestHintOrderEntry {
public:
    std::string QuestHintOrderId() const override { return orderId; }
    std::string QuestHintActorId() const override { return actorId; }
    engine::Button* QuestHintButton() override { return button; }
    void ShowSelectedEffect(bool show) override { selected = show; }
    std::string orderId;
    std::string actorId;
    engine::Button* button = nullptr;
    bool selected = false;
};

class ActionsPopup : public BasePopup, public IQuestHintOrderActionsPopup {
public:
    engine::Button* FinishOrderNowButton() override { return finish; }
    engine::Button* finish = nullptr;
};

// Adds to the quest world a hammer in the design data, one order entry for Wren, a popup with a
// finish button and the hint under test. The UI system is bound before the hint is created, so the
// hint can find it.
struct LessonWorld : QuestWorld {
    LessonWorld() {
        auto* root = world.scene().FindFirst<GameContextRoot>();
        ui = &world.CreateWith<OpenPopups>("UISystem");
        root->container().BindInstance<IUISystem>(*ui);
        // SetTables is given a full set, so the hammer is added to a fresh copy of the quest
        // tables and not to the ones already installed.
        GameDataTables tables = QuestTables();
        auto hammer = std::make_unique<EquipmentItemProfile>(ItemType::Tool);
        hammer->SetId("id-item-hammer");
        hammer->SetEquipmentType(EquipmentType::Hammer);
        tables.items.push_back(std::move(hammer));
        gameData->SetTables(std::move(tables));
        entry = &world.CreateWith<Entry>("OrderView");
        // Must equal the id handed to Setup below, since this is how the hint can tell its own
        // order's entry from another. The actor id names the character whose equipment decides
        // when the lesson may start.
        entry->orderId = "order-1";
        entry->actorId = kWren;
        entry->button = world.Create("EntryButton", &entry->gameObject()).AddComponent<engine::Button>();
        popup = &world.CreateWith<ActionsPopup>("OrderActionsPopup");
        popup->finish = world.Create("FinishNow", &popup->gameObject()).AddComponent<engine::Button>();
        hint = &world.CreateWith<QuestHintFinishOrderForFree>("FinishOrderHint");
        hint->Setup({std::string("order-1")});
    }
    OpenPopups* ui = nullptr;
    Entry* entry = nullptr;
    ActionsPopup* popup = nullptr;
    QuestHintFinishOrderForFree* hint = nullptr;
};

} // namespace

TEST(QuestHintLessons, FinishingAnOrderStartsOnceItsCharacterHoldsAHammer) {
    LessonWorld w;
    w.hint->Show();
    // A whole second passes without a hammer and the state stays at -1, so Show alone does not
    // start the lesson.
    w.world.StepSeconds(1.0);
    EXPECT_EQ(w.hint->HintState(), -1) << "no hammer yet";
    w.Equip(kWren, "id-item-hammer");
    // Show is not called again: the waiting hint notices the hammer by itself within this time.
    w.world.StepSeconds(0.6);
    EXPECT_EQ(w.hint->HintState(), 0);
    EXPECT_TRUE(w.entry->selected);
    // Exactly one request to close popups, although several frames ran after the lesson began.
    EXPECT_EQ(w.ui->closedForLesson, 1);
}

// Walks through the states in order: 0 marks the entry, 1 waits for the popup once the entry is
// pressed, 2 has found the popup open, and 3 follows the press of the finish button. Closing the
// popup in state 2 goes back to 1, not to 0 or on to 3.
TEST(QuestHintLessons, ClosingTheActionsPopupUnpressedLetsTheNextOpenRaiseItsButtonAgain) {
    LessonWorld w;
    // The hammer is worn before Show, so here a single frame is enough to reach state 0.
    w.Equip(kWren, "id-item-hammer");
    w.hint->Show();
    w.world.Step();
    ASSERT_EQ(w.hint->HintState(), 0);
    w.entry->button->onClick.Invoke();
    EXPECT_EQ(w.hint->HintState(), 1);
    EXPECT_FALSE(w.entry->selected);

    w.ui->popups = {w.popup};
    w.world.StepSeconds(0.6);
    EXPECT_EQ(w.hint->HintState(), 2);
    // The list is emptied before the close event fires, so the hint cannot find the same popup
    // still open and go straight back to state 2.
    w.ui->popups.clear();
    w.popup->OnClose().Invoke();
    EXPECT_EQ(w.hint->HintState(), 1) << "waiting for the popup again, not stuck";
    // The second opening uses the same popup object, so the hint has to accept one it has already
    // seen and let go of.
    w.ui->popups = {w.popup};
    w.world.StepSeconds(0.6);
    EXPECT_EQ(w.hint->HintState(), 2);
    w.popup->finish->onClick.Invoke();
    EXPECT_EQ(w.hint->HintState(), 3);

    // After the lesson is cleared, a tap on the entry no longer moves it.
    w.hint->Clear();
    // The entry's button is pressed as in state 0. The state stays at 3, which shows that Clear
    // detached the hint from the button and did not reset its state.
    w.entry->button->onClick.Invoke();
    EXPECT_EQ(w.hint->HintState(), 3);
}
