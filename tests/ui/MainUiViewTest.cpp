// The camp's main screen in the shipped game: its numbers follow the profile and count up to a
// change, its buttons raise their events (or say what opens later), the shop's red dot and the
// map button's colour follow the story and the van, stored items show on the panels, and the
// layout keeps every control on the screen, inside the safe area and clear of the others.
#include <functional>
#include <map>

#include "ShippedCamp.h"
#include "core/popups/BasePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/items/IGameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/LevelsProfile.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "tests/orders/OrderFixture.h"
#include "ui/camp/AddedResourceView.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// These paths serve both Hud, which hands back the object, and TextOf, which hands back its text,
// so one constant lets a test read a number and its scale from the same object.
constexpr const char* kCoins = "SafeArea/TopRow/CoinsButton/Count";
constexpr const char* kLevel = "SafeArea/TopRow/ProfileButton/Level";
constexpr const char* kName = "SafeArea/TopRow/ProfileButton/Name";
constexpr const char* kWood = "SafeArea/TopRow/Counters/Wood/Count";
constexpr const char* kStone = "SafeArea/TopRow/Counters/Stone/Count";

// Wraps a copy of one stack in a one-element list, the form AddItems takes.
DesignItems Items(ShippedCamp& camp, const char* id, int amount) {
    return {std::make_shared<const Item>(*camp.Stack(id, amount))};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a ending
// at x = 100 and b starting there, 100 < 100 fails and the answer is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The active lines of an added-items panel: "+N" each.
std::vector<std::string> Lines(ShippedCamp& camp, const std::string& panel) {
    std::vector<std::string> shown;
    // Passing false leaves inactive lines out, so a line that has been switched off no longer
    // counts as shown.
    for (AddedResourceView* line : camp.Hud(panel).GetComponentsInChildren<AddedResourceView>(false)) {
        // The amount is read from the line's third child by position, so reordering the children
        // of a line in the layout breaks this helper.
        shown.push_back(camp.TextOf(*line->gameObject().GetChild(2)));
    }
    return shown;
}

// A returning player's record with values unlike a new player's. The argument is the van's stored
// value, 0 or 1 in the tests below, and a negative one leaves the van out of the record
// altogether.
ServerPlayer SavedProfile(int van) {
    ServerPlayer record;
    record.PlayerId = "device-before";
    record.PlayerName = "Mara";
    record.Level = 6;
    record.HardCoins = 240;
    if (van >= 0) record.CustomObjects.push_back({"id-custom-object-van", van});
    return record;
}

} // namespace

TEST(MainScreen, EachNumberFollowsTheProfileCountingUpToAChange) {
    const struct {
        const char* name;
        std::function<void(ShippedCamp&)> change;
        const char* label;
        const char* before;
        const char* after;
        bool countsUp;  // a count, not a title
    } cases[] = {
        {"coins", [](ShippedCamp& c) { c.player->AddCoins(125); }, kCoins, "0", "125", true},
        {"level", [](ShippedCamp& c) { c.player->AddExperience(c.gameData->GetLevelInfo(1).ExpLimit()); },
         kLevel, "Level 1", "Level 2", false},
        {"name", [](ShippedCamp& c) { c.player->SetPlayerName("Mara <b>the Bold</b>"); }, kName, "New Survivor",
         "Mara <b>the Bold</b>", false},
        {"wood stored", [](ShippedCamp& c) { c.player->AddItems(Items(c, "id-item-wood1", 5), false); }, kWood, "0", "5", true},
        {"stone taken out", [](ShippedCamp& c) {
             // Stores 7 and then takes 3 out, so the label has to end on 4; a view that only
             // followed additions would stay at 7.
             c.player->AddItems(Items(c, "id-item-stone1", 7), false);
             c.player->Inventory().RemoveItem(c.Stack("id-item-stone1", 3), 3, true);
         }, kStone, "0", "4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new camp for each row, since the expected starting text is that of an untouched
        // profile.
        ShippedCamp camp;
        ASSERT_NE(camp.hud, nullptr);
        EXPECT_EQ(camp.TextOf(c.label), c.before);
        c.change(camp);
        // Exactly one step, so that a count is caught on its way. Stepping for longer here could
        // let it arrive and fail the check that it has not jumped.
        camp.world.Step();
        if (c.countsUp) {
            EXPECT_NE(camp.TextOf(c.label), c.after) << "a change is counted up to, not jumped to";
            EXPECT_GT(camp.Hud(c.label).transform().localScale().x, 1.f) << "and the number pulses";
        }
        // One second has to be enough for both the count and the pulse to finish, as the scale is
        // expected back at 1 and not merely close to the end.
        camp.world.StepSeconds(1.0);
        EXPECT_EQ(camp.TextOf(c.label), c.after);
        EXPECT_FLOAT_EQ(camp.Hud(c.label).transform().localScale().x, 1.f);
    }
}

TEST(MainScreen, TheExperienceBarFillsWithTheLevelsLimit) {
    ShippedCamp camp;
    auto* bar = camp.Hud("SafeArea/TopRow/ProfileButton/Experience").GetComponent<engine::Slider>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value(), 0.f);
    const int limit = camp.gameData->GetLevelInfo(1).ExpLimit();
    // The division drops any remainder, so the expected value below divides the same whole number.
    // With a limit of 10 this adds 2, and the bar should stand at 0.2, not 0.25.
    camp.player->AddExperience(limit / 4);
    camp.world.StepSeconds(1.0);
    EXPECT_NEAR(bar->value(), static_cast<float>(limit / 4) / static_cast<float>(limit), 1e-4f);
    // The rest carries over into the next level, measured against that level's limit.
    const int next = camp.gameData->GetLevelInfo(2).ExpLimit();
    // Adds what level 1 still lacks plus half of level 2. With limits of 10 and 20, the 2 already
    // earned are followed by 8 + 10, which leaves 10 of 20 and a bar at 0.5.
    camp.player->AddExperience(limit - limit / 4 + next / 2);
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(camp.TextOf(kLevel), "Level 2");
    EXPECT_NEAR(bar->value(), static_cast<float>(next / 2) / static_cast<float>(next), 1e-4f);
}

TEST(MainScreen, TheCampsButtonsRaiseTheirEventsAndReportTheTap) {
    const struct {
        const char* button;
        // Pointers to members let one loop subscribe to a different event, and call a different
        // highlight method, for each row. A null highlight, as for the storage, skips the hint
        // checks.
        engine::Event<> MainUiView::*event;
        const char* reported;
        engine::GameObject* (MainUiView::*highlight)(bool);  // a hint may point at it
    } cases[] = {
        {"SafeArea/BottomRow/BuildButton", &MainUiView::OnBuildButtonClicked, "build", &MainUiView::SetHighlightBuildButtonActive},
        {"SafeArea/BottomRow/StorageButton", &MainUiView::OnStorageButtonClicked, "storage", nullptr},
        {"SafeArea/BottomRow/MapButton", &MainUiView::OnMapButtonClicked, "adventure_map", &MainUiView::SetHighlightMapButtonActive},
    };
    // One camp serves all three rows, so the list of reported taps grows from row to row and only
    // its last entry belongs to the current button.
    ShippedCamp camp;
    ASSERT_NE(camp.hud, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        engine::GameObject& button = camp.Hud(c.button);
        engine::GameObject* highlight = nullptr;
        if (c.highlight) {
            EXPECT_EQ((camp.hud->*c.highlight)(true), &button) << "the hint dims around the button itself";
            // Find can come back null, so the child is looked up before its object is taken; the
            // assertion then ends the test before a null highlight is used.
            highlight = button.transform().Find("Highlight") ? &button.transform().Find("Highlight")->gameObject() : nullptr;
            ASSERT_NE(highlight, nullptr);
            EXPECT_TRUE(highlight->activeSelf());
        }
        int raised = 0;
        auto counting = (camp.hud->*c.event).Subscribe([&] { ++raised; });
        camp.Tap(button);
        EXPECT_EQ(raised, 1);
        // This has to stop the test, because calling back() on an empty list is undefined.
        ASSERT_FALSE(camp.TappedButtons().empty());
        EXPECT_EQ(camp.TappedButtons().back(), c.reported);
        if (highlight) {
            EXPECT_FALSE(highlight->activeSelf()) << "pressing the button ends the hint's highlight";
        }
        // What a button opened (the storage) is put away before the next button is pressed.
        camp.uiSystem->CloseAllOpenedPopups();
        camp.world.Step();
    }
}

TEST(MainScreen, FeaturesThatOpenLaterSayAtWhichLevel) {
    for (const char* button : {"SafeArea/BottomRow/ButtonClans", "SafeArea/BottomRow/ButtonCharacters"}) {
        SCOPED_TRACE(button);
        // A new camp for each button, so the popup found below can only come from this tap and not
        // from the previous one.
        ShippedCamp camp;
        camp.Tap(camp.Hud(button));
        auto* info = camp.world.scene().FindFirst<InfoPopup>();
        ASSERT_NE(info, nullptr);
        engine::Transform* text = info->transform().Find("Banner/Text");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(camp.TextOf(text->gameObject()), "This opens at level 12.");
    }
}

TEST(MainScreen, TheShopsRedDotWaitsForTheStoryAndAFreeItem) {
    const struct {
        int episode, quest;
        bool freeItemTaken;
        // The rows sit on either side of the threshold: quest 17 of episode 2 is too early and 18
        // is enough. Episode 3 with quest 0 shows the dot too, so a later episode counts whatever
        // its quest number. The last two rows differ only in the free item.
        bool dot;
    } cases[] = {
        {0, 0, false, false}, {2, 17, false, false}, {2, 18, false, true}, {3, 0, false, true}, {3, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.episode << "/" << c.quest << (c.freeItemTaken ? " taken" : ""));
        ShippedCamp camp;
        engine::GameObject& dot = camp.Hud("SafeArea/TopRow/ShopButton/RedDot");
        camp.player->StartQuest(c.episode, c.quest);
        if (c.freeItemTaken) camp.player->BuyFreeItem();
        // The dot is given 1.1 s to follow the story and the purchase; it is not required to
        // change at once.
        camp.world.StepSeconds(1.1);
        EXPECT_EQ(dot.activeSelf(), c.dot);
    }
}

TEST(MainScreen, AProfileShowsItsOwnValuesAndTheMapButtonIsInColourOnceTheVanIsRepaired) {
    const struct {
        const char* name;
        // An empty optional starts the camp without a saved record; the name, level and coins are
        // then not checked, only the map button.
        std::optional<ServerPlayer> saved;
        bool colour;
    } cases[] = {
        {"new player", std::nullopt, false},
        {"van still broken", SavedProfile(0), false},
        {"van repaired", SavedProfile(1), true},
        {"no van record", SavedProfile(-1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShippedCamp camp(c.saved);
        if (c.saved) {
            EXPECT_EQ(camp.TextOf(kName), "Mara");
            EXPECT_EQ(camp.TextOf(kLevel), "Level 6");
            EXPECT_EQ(camp.TextOf(kCoins), "240");
        }
        for (const char* part : {"BackgroundColor", "GlyphColor"}) {
            EXPECT_EQ(camp.Hud(std::string("SafeArea/BottomRow/MapButton/") + part).activeSelf(), c.colour) << part;
        }
        // The grey parts are checked as well as the coloured ones, so a button showing both sets
        // at once, or neither, fails.
        for (const char* part : {"BackgroundBW", "GlyphBW"}) {
            EXPECT_EQ(camp.Hud(std::string("SafeArea/BottomRow/MapButton/") + part).activeSelf(), !c.colour) << part;
        }
    }
}

TEST(MainScreen, ItemsAnOrderStoredShowOnBothPanelsAndFadeAway) {
    ShippedCamp camp;
    ASSERT_NE(camp.hud, nullptr);
    auto* group = camp.Hud("SafeArea/AddedResources").GetComponent<engine::CanvasGroup>();
    ordertest::TestOrder first(camp.player, {}, {});
    // The items go into the second list, the one whose amounts the panels show; the first stays
    // empty.
    first.SetItems({}, {camp.Stack("id-item-wood1", 3), camp.Stack("id-item-stone1", 2)});
    ordertest::TestOrder second(camp.player, {}, {});
    second.SetItems({}, {camp.Stack("id-item-fibre1", 4)});
    ordertest::TestOrder empty(camp.player, {}, {});

    // The event is raised by hand, so no order has to run its course. The empty order goes first,
    // while the panels hold nothing, so any line seen would be its own.
    camp.player->OnCompleteOrder().Invoke(&empty);
    EXPECT_TRUE(Lines(camp, "SafeArea/AddedResources").empty()) << "an order without items shows nothing";

    camp.player->OnCompleteOrder().Invoke(&first);
    EXPECT_EQ(Lines(camp, "SafeArea/AddedResources"), (std::vector<std::string>{"+3", "+2"}));
    EXPECT_EQ(Lines(camp, "AddedResourcesFlying"), (std::vector<std::string>{"+3", "+2"}));
    camp.world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);

    // The second delivery within the hold: its line joins the others and the fade starts again.
    camp.world.StepSeconds(1.0);
    camp.player->OnCompleteOrder().Invoke(&second);
    EXPECT_EQ(Lines(camp, "SafeArea/AddedResources"), (std::vector<std::string>{"+3", "+2", "+4"}));
    // No time has passed since the second event, so the panel must drop from fully visible to 0
    // within the call itself.
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    // The first delivery is now 0.5 + 1.0 + 2.6 = 4.1 s old and the second 2.6 s.
    camp.world.StepSeconds(2.6);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f) << "still held: the first delivery's fade would have begun";

    // Each line goes by itself 4.75 s after it came.
    camp.world.StepSeconds(1.0);
    // At 5.1 s the first delivery's two lines are past their 4.75 s, while the second's is only
    // 3.6 s old and stays.
    EXPECT_EQ(Lines(camp, "SafeArea/AddedResources"), (std::vector<std::string>{"+4"}));
    // Brings the second delivery's line to 5.1 s as well, so both panels must be empty.
    camp.world.StepSeconds(1.5);
    EXPECT_TRUE(Lines(camp, "SafeArea/AddedResources").empty());
    EXPECT_TRUE(Lines(camp, "AddedResourcesFlying").empty());
}

TEST(MainScreen, SettingItUpAgainReplacesTheFirstBindingInsteadOfDoublingIt) {
    ShippedCamp camp;
    ASSERT_NE(camp.hud, nullptr);
    camp.hud->Setup();  // the stage starting again
    ordertest::TestOrder order(camp.player, {}, {});
    order.SetItems({}, {camp.Stack("id-item-wood1", 3)});
    camp.player->OnCompleteOrder().Invoke(&order);
    // A binding left over from the first setup would answer the same event too, and the list would
    // read "+3", "+3".
    EXPECT_EQ(Lines(camp, "SafeArea/AddedResources"), (std::vector<std::string>{"+3"}));
    camp.player->AddCoins(7);
    camp.world.StepSeconds(1.0);
    // Also shows that the numbers still follow the profile after the second setup.
    EXPECT_EQ(camp.TextOf(kCoins), "7");
}

TEST(MainScreen, EveryControlIsOnTheScreenInsideTheSafeAreaAndClearOfTheOthers) {
    const char* controls[] = {
        "SafeArea/TopRow/ProfileButton",      "SafeArea/TopRow/Counters/Wood",     "SafeArea/TopRow/Counters/Stone",
        "SafeArea/TopRow/Counters/Fibre",     "SafeArea/TopRow/CoinsButton",       "SafeArea/TopRow/ShopButton",
        "SafeArea/BottomRow/ButtonClans",     "SafeArea/BottomRow/ButtonCharacters", "SafeArea/BottomRow/BuildButton",
        "SafeArea/BottomRow/StorageButton",   "SafeArea/BottomRow/MapButton",
        // the order strip at its tallest: more slots than it has room for, and the buy-slot button
        "SafeArea/OrderStrip/ScrollView",
    };
    const struct {
        int width, height;
        // Given as x, y, width and height. In the third row 48 is kept free at the bottom and 1280
        // - 48 - 1164 = 68 at the top; in the fourth, 60 on the left and 1280 - 60 - 1160 = 60 on
        // the right.
        engine::Rect safe;  // y up
    } screens[] = {
        {1280, 720, {0, 0, 1280, 720}},
        {720, 1280, {0, 0, 720, 1280}},
        {720, 1280, {0, 48, 720, 1164}},   // a notch at the top, a gesture bar at the bottom
        {1280, 720, {60, 0, 1160, 720}},   // a notch on the left when held sideways
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " safe " << s.safe.x << "," << s.safe.y);
        ServerPlayer saved = SavedProfile(-1);
        saved.OrderSlots = 8;
        saved.EpisodeQuest = {3, 0};  // the buy-slot button shows from here on
        ShippedCamp camp(saved, s.width, s.height);
        // Set after the camp is built, so the layout has to pick the change up while running.
        // Every row sets its own area, full-screen ones included, so none relies on the row
        // before.
        engine::Screen::SetSafeArea(s.safe);
        camp.world.StepSeconds(10.5);  // the safe area is looked at again every 10 s
        std::map<std::string, engine::Rect> rects;
        for (const char* control : controls) {
            const engine::Rect r = camp.ScreenRectOf(camp.Hud(control));
            rects[control] = r;
            // Half a unit of slack on each side absorbs rounding in the layout.
            EXPECT_GE(r.xMin(), s.safe.xMin() - 0.5f) << control;
            EXPECT_GE(r.yMin(), s.safe.yMin() - 0.5f) << control;
            EXPECT_LE(r.xMax(), s.safe.xMax() + 0.5f) << control;
            EXPECT_LE(r.yMax(), s.safe.yMax() + 0.5f) << control;
            EXPECT_GE(r.height, 44.f) << control << " is too small to tap";
        }
        for (auto a = rects.begin(); a != rects.end(); ++a) {
            // Starting after a compares each pair once and no control with itself: 12 controls
            // make 66 pairs.
            for (auto b = std::next(a); b != rects.end(); ++b) {
                EXPECT_FALSE(Overlap(a->second, b->second)) << a->first << " and " << b->first;
            }
        }
    }
}
