// The medical tent in the shipped camp: its beds, putting a wounded character to bed from the
// patient picker, healing on the one-second tick at 10 hit points a second, and the bubble over
// the tent while someone heals.
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "characters/CharacterView.h"
#include "core/Constants.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/CharacterData.h"
#include "data/saves/SaveJson.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "location/BuildingView.h"
#include "core/popups/HintPopup.h"
#include "engine/camera/Camera.h"
#include "ui/character/CharacterPopup.h"
#include "ui/character/CharacterSelectionPopup.h"
#include "ui/character/CharacterTentItemView.h"
#include "ui/character/HealingCharacterProcessPopup.h"
#include "ui/character/MedicalTentPopup.h"
#include "ui/orders/OrderSpeedupPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kGustav = "id-character-gustav";
constexpr const char* kFabricia = "id-character-fabricia";

// Each test, and each row of a table test, builds its own TentCamp, so damage, coins and items do
// not carry over. The tent is looked up by its id in the constructor, where only the non-fatal
// EXPECT_NE can be used: a missing tent is reported, but the test runs on with a null pointer.
struct TentCamp : ShippedCamp {
    BuildingView* tent = nullptr;

    TentCamp() {
        for (BuildingView* view : world.scene().FindAll<BuildingView>(true)) {
            if (view->Id() == "camp-tent") tent = view;
        }
        EXPECT_NE(tent, nullptr);
    }
    CharacterData& Data(const char* id) { return *player->GetCharacter(id); }
    // Takes the hit points to be left, not the damage: the damage is the difference from the
    // current value. From 1000, Wound(id, 900) deals 100, and passing the current value deals 0.
    void Wound(const char* id, float hp) { player->DoCharacterDamage(id, Data(id).Hp().Value() - hp); }
    // EXPECT_NE does not stop the test, so a popup that failed to open is returned as null and
    // callers assert on it again. The step gives the new popup one frame before its contents are
    // read.
    MedicalTentPopup* OpenTent() {
        auto* popup = uiSystem->OpenPopup<MedicalTentPopup>(tent->BuildingPopupPath(), PopupArgs{tent});
        EXPECT_NE(popup, nullptr);
        world.Step();
        return popup;
    }
    // A popup that is on its way out can still be in the scene, so closing ones are passed over.
    // Null therefore means that no popup of this type is open, which the tests use to check both
    // presence and absence.
    template <class T> T* Open() {
        for (T* popup : world.scene().FindAll<T>(false)) {
            if (!popup->IsClosing()) return popup;
        }
        return nullptr;
    }
    // Play-world time passes and the one-second tick catches up.
    void Wait(double seconds) {
        // The clock has to move before the frames run, so that the tick fired during them sees the
        // new time. The other way round, a check right after the wait would read hit points from
        // before the jump.
        world.AdvanceClock(seconds);
        world.StepSeconds(1.0);
    }
    // The path runs from the root's own transform and must exist, since the result of Find is
    // dereferenced at once.
    std::string TextAt(engine::Component& root, const char* path) { return TextOf(root.transform().Find(path)->gameObject()); }
};

} // namespace

TEST(MedicalTent, TheTentsLevelOpensItsBedsAndTheRestAreLocked) {
    TentCamp camp;
    // Levels count from zero here: Level() 0 is what the message below calls level 1. The number
    // of open beds depends on it, so it is checked first.
    ASSERT_EQ(camp.tent->Level(), 0);
    MedicalTentPopup* popup = camp.OpenTent();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Slots().size(), 5u);
    std::vector<bool> locked;
    for (const auto& slot : popup->Slots()) locked.push_back(slot->IsLocked());
    // Comparing the whole row checks the order as well as the count: the open beds come first.
    EXPECT_EQ(locked, (std::vector<bool>{false, false, true, true, true})) << "level 1 of the tent has 2 beds";
    EXPECT_EQ(camp.TextAt(*popup, "Window/TitleBar/Title"), "Medical tent");
    // The price stands on the button even while the tent is empty.
    EXPECT_EQ(camp.TextAt(*popup, "Window/CompleteButton/Label"), "Finish for 50");
    EXPECT_TRUE(popup->transform().Find("Window/Description")->gameObject().activeSelf()) << "no patient yet";
}

// The road of a patient: picked from the wounded, put to bed (off the camp), healed at 10 hit
// points a second on the tick, and out of the tent again when whole.
TEST(MedicalTent, AWoundedCharacterPutToBedHealsAtTenPointsASecondAndLeavesHealed) {
    TentCamp camp;
    camp.Wound(kGustav, 900.f);
    // Fabricia is left at her full 1000, a damage of 0. She is the control: the picker must leave
    // her out, and highlighting her must find no row.
    camp.Wound(kFabricia, 1000.f);
    MedicalTentPopup* popup = camp.OpenTent();
    ASSERT_NE(popup, nullptr);

    camp.Tap(popup->transform().Find("Window/AddButton")->gameObject());
    auto* picker = camp.Open<CharacterSelectionPopup>();
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->Rows().size(), 1u) << "only the wounded are listed";
    EXPECT_EQ(picker->Rows()[0]->GetCharacterData()->Id(), kGustav);
    // The picker writes the hit points without spaces, the tent's own bar further down with them.
    EXPECT_EQ(camp.TextAt(*picker->Rows()[0], "HpBar/Value"), "900/1000");
    EXPECT_EQ(picker->HighlightItemWithCharacter(kFabricia), nullptr);

    camp.Tap(picker->Rows()[0]->gameObject());
    camp.world.Step();
    EXPECT_EQ(camp.Open<CharacterSelectionPopup>(), nullptr);
    EXPECT_EQ(camp.Data(kGustav).HealingBuildingId().Value(), "camp-tent");
    // The pointers are compared: the bed must show the player's own record of the character, so
    // that later healing appears in it.
    EXPECT_EQ(popup->Slots()[0]->Character(), &camp.Data(kGustav));
    EXPECT_EQ(camp.TextAt(*popup, "Window/HpBar/Value"), "900 / 1000");
    CharacterView* gustav = camp.CharacterViewOf(kGustav);
    ASSERT_NE(gustav, nullptr);
    EXPECT_FALSE(gustav->gameObject().activeSelf()) << "in bed, out of the camp";

    // The bubble over the tent counts down the time left.
    auto* bubble = camp.Open<HealingCharacterProcessPopup>();
    ASSERT_NE(bubble, nullptr);
    // 100 missing hit points at 10 a second make 10 seconds.
    EXPECT_EQ(camp.TextAt(*bubble, "TopPart/Timer/Text"), "00:00:10");

    // Looking at the patient again does not restart its clock.
    const int started = camp.Data(kGustav).HealingStartTime();
    // This half second counts toward the healing: with the 4.5 s waited below it makes 5 s, hence
    // 50 hit points and 950. A tap that restarted the clock would lose it.
    camp.world.AdvanceClock(0.5);
    camp.Tap(popup->Slots()[0]->gameObject());
    EXPECT_EQ(camp.Data(kGustav).HealingStartTime(), started);

    camp.Wait(4.5);
    EXPECT_EQ(camp.Data(kGustav).Hp().Value(), 950.f);
    EXPECT_EQ(camp.TextAt(*popup, "Window/HpBar/Value"), "950 / 1000");
    EXPECT_EQ(camp.TextAt(*bubble, "TopPart/Timer/Text"), "00:00:05");

    // The bubble goes away during the next wait, so its raw pointer must not be used after it. The
    // Ref turns false once the object is gone, which is what the check below reads.
    engine::Ref<HealingCharacterProcessPopup> bubbleRef(bubble);
    // 5 s and 6 s make 11 s, worth 110 hit points where 100 were missing: the healing must stop at
    // 1000.
    camp.Wait(6.0);
    EXPECT_EQ(camp.Data(kGustav).Hp().Value(), 1000.f);
    EXPECT_EQ(camp.Data(kGustav).HealingBuildingId().Value(), "");
    EXPECT_TRUE(gustav->gameObject().activeSelf()) << "back in the camp";
    EXPECT_FALSE(bubbleRef) << "the bubble closed itself";
    EXPECT_TRUE(popup->Slots()[0]->IsEmpty()) << "the bed was made again";
}

// A patient goes only into an empty open bed.
TEST(MedicalTent, NoPatientIsPutOverAnotherOrIntoALockedBed) {
    TentCamp camp;
    camp.Wound(kGustav, 0.f);
    camp.Wound(kFabricia, 300.f);
    // Healing is started on the player directly, before the tent opens, so the popup has to find
    // the patient already in bed. From 0 hit points it takes 100 s, far longer than this test
    // runs, so the bed stays taken.
    camp.player->StartHealingCharacter(kGustav, "camp-tent");
    MedicalTentPopup* popup = camp.OpenTent();
    ASSERT_NE(popup, nullptr);
    // OnPlusClick and AddCharacter take no bed as an argument and work on the selected one, so the
    // checks below mean something only if the taken bed is selected.
    ASSERT_EQ(popup->SelectedSlot(), popup->Slots()[0].Get());
    ASSERT_EQ(popup->Slots()[0]->Character(), &camp.Data(kGustav));

    popup->OnPlusClick();
    EXPECT_EQ(camp.Open<CharacterSelectionPopup>(), nullptr) << "the selected bed is taken";
    // The plus button was already refused; going past the picker shows that AddCharacter turns
    // down a taken bed by itself.
    popup->AddCharacter(&camp.Data(kFabricia));
    EXPECT_EQ(popup->Slots()[0]->Character(), &camp.Data(kGustav));
    EXPECT_EQ(camp.Data(kFabricia).HealingBuildingId().Value(), "");

    // Index 3 lies beyond the two open beds, 0 and 1. The tap moves the selection there, and the
    // description returns because that bed has no patient.
    camp.Tap(popup->Slots()[3]->gameObject());
    popup->OnPlusClick();
    EXPECT_EQ(camp.Open<CharacterSelectionPopup>(), nullptr) << "a locked bed";
    EXPECT_TRUE(popup->transform().Find("Window/Description")->gameObject().activeSelf());
}

TEST(MedicalTent, TheBubbleShowsTheTimeLeftInHoursMinutesAndSecondsOrDays) {
    TentCamp camp;
    camp.Wound(kGustav, 0.f);
    camp.player->StartHealingCharacter(kGustav, "camp-tent");
    camp.world.Step();
    auto* bubble = camp.Open<HealingCharacterProcessPopup>();
    ASSERT_NE(bubble, nullptr);
    // 1000 missing hit points at 10 a second are 100 s, or 1 minute 40.
    EXPECT_EQ(camp.TextAt(*bubble, "TopPart/Timer/Text"), "00:01:40");
    struct Case {
        int seconds;
        const char* text;
    };
    // 3661 is 3600 + 60 + 1, and 90061 is one day of 86400 s more. The day part appears only when
    // there is a whole day. No frame runs between setting and reading, so SetTimer must write the
    // text itself.
    for (const Case& c : {Case{0, "00:00:00"}, Case{3661, "01:01:01"}, Case{90061, "1d 01:01:01"}}) {
        bubble->SetTimer(c.seconds);
        EXPECT_EQ(camp.TextAt(*bubble, "TopPart/Timer/Text"), c.text);
    }
}

// Speed-ups worth the whole healing heal at once and close the tent; fewer seconds add 10 hit
// points a second. The chosen items leave the storage either way.
TEST(MedicalTent, SpeedUpsHealAtOnceWhenTheyCoverTheTimeLeftElseTenPointsASecond) {
    struct Case {
        int seconds;
        float hpAfter;
        bool closes;
    };
    // 100 missing hit points need 10 s, so the rows stand on both sides of the limit: 10 s just
    // covers it, 9 s gives 900 + 90 = 990 and leaves the tent open.
    for (const Case& c : {Case{10, 1000.f, true}, Case{9, 990.f, false}}) {
        SCOPED_TRACE(c.seconds);
        TentCamp camp;
        camp.Wound(kGustav, 900.f);
        camp.player->StartHealingCharacter(kGustav, "camp-tent");
        ItemPtr speedups = ItemInventory::CreateStockItem(*camp.Stack("id-speedup-1", 2), camp.gameData);
        ASSERT_TRUE(camp.player->Inventory().DefaultStorage()->AddToStack(speedups, true));
        MedicalTentPopup* popup = camp.OpenTent();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(popup->SelectedSlot()->Character(), &camp.Data(kGustav));

        // The seconds are passed apart from the items, so one item of the two is spent in both
        // rows, whatever the seconds say.
        popup->UseSpeedups({{speedups, 1}}, c.seconds);
        EXPECT_EQ(camp.Data(kGustav).Hp().Value(), c.hpAfter);
        EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-speedup-1"), 1);
        EXPECT_EQ(popup->IsClosing(), c.closes);
        const std::vector<engine::AnalyticsRecord> events = camp.analytics->Of(engine::AnalyticsService::Analytics);
        // Searching from the back finds the latest such event. The list is kept in a local so that
        // both reverse iterators belong to the same vector.
        auto used = std::find_if(events.rbegin(), events.rend(), [](const auto& r) { return r.name == "UserUseSpeedups"; });
        ASSERT_NE(used, events.rend());
        // The order of the parameters matters: the type comes first, and whether the healing was
        // finished comes last, as the text "True" or "False".
        EXPECT_EQ(used->params.front(), (std::pair<std::string, std::string>{"type", "healing"}));
        EXPECT_EQ(used->params.back().second, c.closes ? "True" : "False");

        // Killed a moment later, the game comes back with the hourglass spent: the file says so.
        camp.world.Step(2);
        // The count is read back from the file on disk, since the player's inventory in memory
        // would not show whether the spending was saved.
        const std::string file = engine::JoinPath(engine::Application::persistentDataPath(), "profile.json");
        auto saved = ReadProfileJson(engine::ReadFile(file).bytes);
        ASSERT_TRUE(saved.success) << saved.error;
        int left = 0;
        // The sum runs over every slot of every storage, so an item that was moved instead of
        // spent would still be counted.
        for (const auto& storage : saved.record.Inventory.Storages) {
            for (const auto& slot : storage.Slots) left += slot.Id == "id-speedup-1" ? slot.Amount : 0;
        }
        EXPECT_EQ(left, 1);
    }
}

TEST(MedicalTent, HealingAtOnceCostsFiftyCoinsAndClosesTheTent) {
    TentCamp camp;
    camp.Wound(kGustav, 100.f);
    camp.player->StartHealingCharacter(kGustav, "camp-tent");
    camp.player->AddCoins(70);
    MedicalTentPopup* popup = camp.OpenTent();
    ASSERT_NE(popup, nullptr);
    // The tap closes the popup, so its end is checked through a Ref taken beforehand.
    engine::Ref<MedicalTentPopup> tent(popup);
    camp.Tap(popup->transform().Find("Window/CompleteButton")->gameObject());
    EXPECT_EQ(camp.Data(kGustav).Hp().Value(), 1000.f);
    EXPECT_EQ(camp.player->Coins().Value(), 20);
    EXPECT_FALSE(tent) << "the tent closed";
    // Paying restores the hit points at once, but the patient is released by the tick, so one has
    // to pass before the building id is checked.
    camp.Wait(1.0);
    EXPECT_EQ(camp.Data(kGustav).HealingBuildingId().Value(), "") << "out of the tent on the next tick";
}

// The speed-up button hands the patient to the speed-up popup, which measures its healing; the tent
// waits hidden behind it and comes back when it closes. Finishing from there is free with 30 s or
// less left, else it costs the tent's 50 coins.
TEST(MedicalTent, TheSpeedUpButtonHealsThroughTheSpeedUpPopupAndTheTentComesBack) {
    // The time left is (1000 - hp) / 10: 400 gives 60 s, 700 gives 30 s and 690 gives 31 s, so the
    // last two stand on both sides of the free limit. Of 60 coins, a free finish leaves 60 and a
    // paid one 10.
    const struct Case {
        const char* what;
        float hp;
        enum { Use, FinishNow, Close } action;
        float hpAfter;
        int coinsAfter;
    } cases[] = {
        {"one speed-up of 60 s on 60 s left", 400.f, Case::Use, 1000.f, 60},
        {"finish with 20 s left is free", 800.f, Case::FinishNow, 1000.f, 60},
        {"finish with exactly 30 s left is free", 700.f, Case::FinishNow, 1000.f, 60},
        {"finish with 31 s left costs 50", 690.f, Case::FinishNow, 1000.f, 10},
        {"finish with 60 s left costs 50", 400.f, Case::FinishNow, 1000.f, 10},
        {"closing changes nothing", 400.f, Case::Close, 400.f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TentCamp camp;
        camp.Wound(kGustav, c.hp);
        camp.player->StartHealingCharacter(kGustav, "camp-tent");
        camp.player->AddCoins(60);
        ItemPtr speedups = ItemInventory::CreateStockItem(*camp.Stack("id-speedup-1", 2), camp.gameData);
        ASSERT_TRUE(camp.player->Inventory().DefaultStorage()->AddToStack(speedups, true));
        // Counted after the two are added, so the later check measures only what the popup spends.
        const int speedupsBefore = camp.player->Inventory().GetItemAmount("id-speedup-1");
        MedicalTentPopup* tent = camp.OpenTent();
        ASSERT_NE(tent, nullptr);
        camp.Tap(tent->transform().Find("Window/SpeedupButton")->gameObject());
        camp.world.Step();
        auto* speedup = camp.Open<OrderSpeedupPopup>();
        ASSERT_NE(speedup, nullptr);
        EXPECT_FALSE(tent->gameObject().activeSelf()) << "hidden behind the speed-up popup";
        // The cast cuts off fractions. 0.1f is slightly more than 0.1, so these products do not
        // fall just short of a whole second: 310 * 0.1f gives 31.
        EXPECT_EQ(speedup->GetNeedSeconds(), static_cast<int>((1000.f - c.hp) * 0.1f));
        // The finish button says what a tap will cost before the player taps it.
        const bool free = c.action == Case::FinishNow && c.coinsAfter == 60;
        if (c.action == Case::FinishNow) {
            EXPECT_EQ(speedup->FinishFree(), free);
            EXPECT_EQ(camp.TextAt(*speedup, "Window/FinishButton/Price"), free ? "Finish for free" : "50");
            EXPECT_EQ(speedup->transform().Find("Window/FinishButton/Coin")->gameObject().activeSelf(), !free);
        }

        // No item or count is chosen here, so the popup's own preselection is spent: one item of
        // 60 s for the 60 s left.
        if (c.action == Case::Use) speedup->OnButtonPressedSpeedup();
        if (c.action == Case::FinishNow) speedup->OnButtonPressedFinishNow();
        if (c.action == Case::Close) speedup->OnPressedClosePopup();
        camp.world.Step();
        EXPECT_EQ(camp.Data(kGustav).Hp().Value(), c.hpAfter);
        EXPECT_EQ(camp.player->Coins().Value(), c.coinsAfter);
        EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-speedup-1"), speedupsBefore - (c.action == Case::Use ? 1 : 0));
        // A finish also heals fully, yet only spending speed-ups closes the tent. In that branch
        // the tent pointer is left alone, because its popup is gone; in the other the tent was
        // merely hidden and can still be asked.
        if (c.action == Case::Use) {
            EXPECT_EQ(camp.Open<MedicalTentPopup>(), nullptr) << "healed at once: the tent closes, and its speed-up popup with it";
            EXPECT_EQ(camp.Open<OrderSpeedupPopup>(), nullptr);
        } else {
            EXPECT_TRUE(tent->gameObject().activeSelf()) << "the tent is back";
        }
    }
}

// The tent tapped in the camp opens its screen (a building popup like the others: the camera
// holds on the tent while it is open).
TEST(MedicalTent, TappingTheTentInTheCampOpensItsScreen) {
    TentCamp camp;
    // One unit above the tent's origin, so that the tap aims at its body and not at the ground
    // under it.
    const engine::Vector3 middle = camp.tent->transform().position() + engine::Vector3{0.f, 1.f, 0.f};
    const engine::Vector3 screen = engine::Camera::main()->WorldToScreenPoint(middle);
    // Tapping a screen point, not a given object, makes the tap find the tent through the camera's
    // view as a player's would.
    camp.Tap({screen.x, screen.y});
    camp.world.StepSeconds(1.0);
    MedicalTentPopup* popup = camp.Open<MedicalTentPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Building(), static_cast<IBuilding*>(camp.tent));
}

// A wounded character's hit-point bar on its card asks the healing hint, which knows the way
// whether or not the camp has a tent; it never opens the tent by itself.
TEST(MedicalTent, TheCardsHitPointBarAsksTheHealHint) {
    for (const bool withTent : {true, false}) {
        SCOPED_TRACE(withTent ? "a tent in the camp" : "no tent");
        TentCamp camp;
        // Switching the tent's object off stands for a camp without one; the same hint is expected
        // either way.
        if (!withTent) camp.tent->gameObject().SetActive(false);
        camp.Wound(kGustav, 400.f);
        CharacterView* gustav = camp.CharacterViewOf(kGustav);
        ASSERT_NE(gustav, nullptr);
        // The factory returns a more general type, so the cast also checks that the card is a
        // CharacterPopup.
        auto* card = dynamic_cast<CharacterPopup*>(camp.factory->CreateCharacterPopup(*gustav));
        ASSERT_NE(card, nullptr);
        camp.world.Step();
        card->OnHpBarClicked();
        camp.world.StepSeconds(0.5);
        EXPECT_NE(camp.Open<HintPopup>(), nullptr);
        // With a tent in the camp this shows that the hint does not go on to open it; without one,
        // that nothing else tries to.
        EXPECT_EQ(camp.Open<MedicalTentPopup>(), nullptr);
        EXPECT_EQ(camp.Open<CharacterPopup>(), nullptr) << "the card makes way for the hint";
    }
}
