// The build menu and the placement that follows a pick: which buildings each tab lists and in
// which order, what a card says, and a building put up from the menu in the shipped camp, its
// price taken once and given back once when the work is cancelled.
#include <memory>
#include <string>
#include <vector>

#include "../data/saves/ProfileFixture.h"
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "core/IPlaceableObject.h"
#include "core/camera/CameraController2.h"
#include "core/popups/InfoPopup.h"
#include "data/items/BuildingProfile.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/LevelsProfile.h"
#include "data/orders/IOrder2.h"
#include "data/records/BuildingData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "location/BuildingView.h"
#include "story/scenario/GameScenarioSystem.h"
#include "ui/camp/buildmenu/BuildingMenuItemView.h"
#include "ui/camp/buildmenu/BuildingMenuPopup.h"
#include "ui/camp/popups/BuildingProcessPopup.h"
#include "ui/meta/LevelUpPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kWood = "id-item-wood1";
constexpr const char* kWoodpile = "id-building-woodpile";

// A design list of buildings with their unlock levels, for the menu's order: a player at level 6
// holding 5 wood.
class MenuOrder : public ::testing::Test, public profiletest::RecordedSavesWorld {
public:
    // Builds the design tables first, then a profile on top of them: nine buildings of one level
    // each, priced in wood, spread over the player levels. The order the tests expect follows from
    // comparing that player's level and wood with the specs below.
    MenuOrder() {
        GameDataTables tables = profiletest::FixtureTables();
        // The fixture's own buildings (the storage) are not offered here.
        for (auto& building : tables.buildings) building->SetCanBuild(false);
        // The prices below share this raw pointer. It stays good when the tables are moved into
        // the game data, because the item lives on the heap behind its owner and does not move
        // with the list.
        const ItemProfile* wood = nullptr;
        for (const auto& item : tables.items) {
            if (item->Id() == "id-item-wood") wood = item.get();
        }
        struct Spec {
            const char* id;
            BuildingCategory category;
            bool canBuild;
            int woodPrice;
            int unlockRow;   // -1: no row unlocks it
        };
        // The rows are not in the expected order, so a menu that kept the design order would fail.
        // Row r stands for player level r + 1: row 4 opens at level 5 and is open to a level 6
        // player, row 6 opens at level 7 and is not.
        const Spec specs[] = {
            {"late-cheap", BuildingCategory::Resources, true, 1, 4},
            {"expensive", BuildingCategory::Resources, true, 99, 0},
            {"locked", BuildingCategory::Resources, true, 1, 6},
            {"owned", BuildingCategory::Resources, true, 1, 0},
            {"cheap-first", BuildingCategory::Resources, true, 1, 0},
            {"other-tab", BuildingCategory::Equipment, true, 1, 0},
            {"not-offered", BuildingCategory::Resources, false, 1, 0},
            {"cheap-second", BuildingCategory::Resources, true, 5, 0},
            {"never-unlocked", BuildingCategory::Resources, true, 1, -1},
        };
        std::vector<std::vector<UnlockBuildingInfo>> unlocks(8);
        for (const Spec& s : specs) {
            auto profile = std::make_unique<BuildingProfile>();
            profile->SetId(s.id);
            profile->SetCategory(s.category);
            profile->SetCanBuild(s.canBuild);
            std::vector<BuildingProfile::BuildingLevel> levels(1);
            levels[0].SetPrice({std::make_shared<const Item>(wood, s.woodPrice)});
            profile->SetBuildingLevels(std::move(levels));
            // The pointer is taken before the profile is moved into the tables; moving the owner
            // leaves the object where it is, so the unlock row keeps pointing at it.
            if (s.unlockRow >= 0) unlocks[static_cast<size_t>(s.unlockRow)].emplace_back(profile.get(), 0);
            tables.buildings.push_back(std::move(profile));
        }
        tables.levels.ClearLevels();
        for (size_t row = 0; row < unlocks.size(); ++row) {
            LevelInfo level(static_cast<int>(row) + 1, 100);
            level.SetUnlockBuildings(unlocks[row]);
            tables.levels.AddLevel(std::move(level));
        }
        gameData->SetTables(std::move(tables));
        NewProfile();
        // The level is set by saving the new profile, changing the record and loading it again.
        // The wood and the standing building are added after the load, since the record was taken
        // before either existed.
        ServerPlayer record = logic->Serialize();
        record.Level = 6;
        logic->Deserialize(record, SerializerParams{});
        logic->AddItems({std::make_shared<const Item>(wood, 5)}, false);
        // One "owned" building already stands in the profile. Its single unlock is thereby used
        // up, which is why the test finds it among the locked ones although its row opens at level
        // 1.
        logic->AddCreatedBuilding(std::make_shared<BuildingData>(gameData->GetBuilding("owned")));
    }

    std::vector<std::string> Listed(BuildingCategory category) {
        std::vector<std::string> ids;
        for (const BuildingProfile* p : BuildingMenuPopup::SortedBuildings(category, *gameData, *logic, world.scene())) {
            ids.push_back(p->Id());
        }
        return ids;
    }
};

// The shipped camp with the build menu opened by the main screen's build button.
struct CampWithMenu : ShippedCamp {
    // The menu, not the story: the story is put past its end, so no talk covers the menu.
    CampWithMenu() {
        if (auto* story = world.scene().FindFirst<game::GameScenarioSystem>()) story->Setup(100);
    }
    // Returns null when the tap on the build button opened no menu, so callers check the result
    // before use. The loop over the level-ups does nothing when none came.
    BuildingMenuPopup* OpenMenu() {
        // Wood brought in finishes the first quest; its level-up is closed as a player would.
        world.StepSeconds(0.5);
        for (LevelUpPopup* levelUp : world.scene().FindAll<LevelUpPopup>(false)) levelUp->OnPressedClosePopup();
        // Time for the closed popup to go, since one still up could take the tap meant for the
        // button.
        world.StepSeconds(0.5);
        Tap(Hud("SafeArea/BottomRow/BuildButton"));
        world.Step();
        return world.scene().FindFirst<BuildingMenuPopup>(false);
    }
    // Searches the cards of the tab that is showing, so a building of another tab gives null.
    BuildingMenuItemView* Card(BuildingMenuPopup& menu, const char* id) {
        for (BuildingMenuItemView* card : menu.Cards()) {
            if (card->GetBuildingProfile() && card->GetBuildingProfile()->Id() == id) return card;
        }
        return nullptr;
    }
    // A path that does not exist gives a marker text rather than an empty string, so a missing
    // label and a blank one read differently in a failure.
    std::string Label(BuildingMenuItemView& card, const char* path) {
        engine::Transform* found = card.transform().Find(path);
        return found ? TextOf(found->gameObject()) : "<none>";
    }
    int Wood() { return player->Inventory().GetItemAmount(kWood); }
    // Finds the building whether it is still being placed, under construction or finished, so
    // callers tell these apart by its own state; null means none stands in the scene.
    BuildingView* Woodpile() {
        for (BuildingView* view : world.scene().FindAll<BuildingView>(false)) {
            if (view->BuildingProfile() && view->BuildingProfile()->Id() == kWoodpile) return view;
        }
        return nullptr;
    }
    // Picks the woodpile in the menu and confirms the place the grid found for it.
    void BuildWoodpile() {
        // An ASSERT leaves only the function it stands in, so callers wrap this one in
        // ASSERT_NO_FATAL_FAILURE to stop as well. The profile must hold the price and have a free
        // order slot, or the pick starts no placement and the checks below fail.
        BuildingMenuPopup* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        BuildingMenuItemView* card = Card(*menu, kWoodpile);
        ASSERT_NE(card, nullptr);
        Tap(card->gameObject());
        world.StepSeconds(0.5);
        ASSERT_EQ(world.scene().FindFirst<BuildingMenuPopup>(false), nullptr) << "the menu closes for the placement";
        BuildingView* woodpile = Woodpile();
        ASSERT_NE(woodpile, nullptr);
        ASSERT_TRUE(woodpile->IsInPlacingProcess());
        auto* bubble = woodpile->BuildingProcessPopup() ? woodpile->BuildingProcessPopup()->gameObject().GetComponent<BuildingProcessPopup>()
                                                       : nullptr;
        ASSERT_NE(bubble, nullptr);
        engine::Transform* confirm = bubble->transform().Find("Buttons/Confirm");
        ASSERT_NE(confirm, nullptr);
        Tap(confirm->gameObject());
        world.Step();
    }
};

} // namespace

// With 5 wood at level 6, cheap-first costs 1, cheap-second exactly 5 and late-cheap 1, so all
// three can be paid and lead. expensive costs 99 but is open, so it follows. locked needs level 7,
// owned has its one building and never-unlocked has no row: these close the list. not-offered is
// missing because it cannot be built.
TEST_F(MenuOrder, ATabListsWhatCanBePaidThenWhatIsOpenThenWhatIsLocked) {
    EXPECT_EQ(Listed(BuildingCategory::Resources),
              (std::vector<std::string>{"cheap-first", "cheap-second", "late-cheap", "expensive", "locked", "owned",
                                        "never-unlocked"}));
    EXPECT_EQ(Listed(BuildingCategory::Equipment), (std::vector<std::string>{"other-tab"}));
    EXPECT_TRUE(Listed(BuildingCategory::Other).empty());
}

TEST(BuildMenu, CardsSayWhatABuildingCostsAndWhenALockedOneOpens) {
    CampWithMenu camp;
    // One wood is exactly the price, which gives 1/1 below. It is handed over before the menu
    // opens so that OpenMenu can close the level-up it brings.
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    BuildingMenuPopup* menu = camp.OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->CurTabIndex(), 0);
    ASSERT_EQ(menu->Cards().size(), 2u);
    EXPECT_EQ(menu->Cards()[0]->GetBuildingProfile()->Id(), kWoodpile) << "what the storage can pay for comes first";

    BuildingMenuItemView& woodpile = *menu->Cards()[0];
    EXPECT_FALSE(woodpile.IsLocked());
    EXPECT_EQ(camp.Label(woodpile, "Name"), "Woodpile");
    EXPECT_EQ(camp.Label(woodpile, "Info/Row1/Price1"), "1/1");
    EXPECT_FALSE(woodpile.transform().Find("Info/Row2")->gameObject().activeSelf()) << "one price line needs one row";
    EXPECT_FALSE(woodpile.transform().Find("Info/Row1/Price2")->gameObject().activeSelf());
    EXPECT_EQ(camp.Label(woodpile, "Timer/Time"), "00:00:15");
    EXPECT_EQ(camp.Label(woodpile, "Info/Built"), "Built: 0");

    // The camp has its campfire: another one is offered only from level 15.
    BuildingMenuItemView& campfire = *menu->Cards()[1];
    EXPECT_EQ(campfire.GetBuildingProfile()->Id(), "id-building-campfire");
    EXPECT_TRUE(campfire.IsLocked());
    EXPECT_EQ(camp.Label(campfire, "NeedLevel"), "Reach level 15 to build this");
    EXPECT_FALSE(campfire.transform().Find("Info")->gameObject().activeSelf());
    // The count is read although its Info parent is hidden: the label is filled for a locked card
    // too.
    EXPECT_EQ(camp.Label(campfire, "Info/Built"), "Built: 1");
    // The counter stays at zero only if the tap on the locked card does not reach the event; the
    // tap is answered by the popup checked next instead.
    int picked = 0;
    auto counting = menu->OnBuildBuilding.Subscribe([&](BuildingMenuPopup*, const BuildingProfile*) { ++picked; });
    camp.Tap(campfire.gameObject());
    EXPECT_EQ(picked, 0) << "a locked card is not picked";
    ASSERT_EQ(camp.world.scene().FindAll<InfoPopup>(false).size(), 1u);
    EXPECT_EQ(camp.world.scene().FindFirst<InfoPopup>(false)->gameObject().GetComponentInChildren<engine::Text>(true)->text(),
              "Unlocks at level 15");

    // The other tabs: the workbench and the tent are in the camp already; the storage is never offered.
    camp.Tap(menu->transform().Find("Window/Tabs/TabOther")->gameObject());
    EXPECT_EQ(menu->CurTabIndex(), 2);
    ASSERT_EQ(menu->Cards().size(), 1u);
    EXPECT_EQ(menu->Cards()[0]->GetBuildingProfile()->Id(), "id-building-tent");
}

TEST(BuildMenu, PriceLinesTurnFromShortToEnoughAsItemsComeIn) {
    CampWithMenu camp;
    BuildingMenuPopup* menu = camp.OpenMenu();
    ASSERT_NE(menu, nullptr);
    BuildingMenuItemView* woodpile = camp.Card(*menu, kWoodpile);
    ASSERT_NE(woodpile, nullptr);
    // The same text component is held through the whole test, so the changes below must reach the
    // open card in place; a rebuilt card would leave this pointer behind.
    auto* price = woodpile->transform().Find("Info/Row1/Price1")->gameObject().GetComponent<engine::Text>();
    EXPECT_EQ(price->text(), "0/1");
    const engine::Color shortColour = price->color();
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    EXPECT_EQ(price->text(), "1/1");
    EXPECT_NE(price->color(), shortColour);

    // Picked without the wood in the storage, the hint offers it and no building appears.
    camp.player->Inventory().RemoveItem(camp.Stack(kWood, 1), 1, true);
    camp.Tap(woodpile->gameObject());
    camp.world.Step();
    EXPECT_NE(camp.world.scene().FindFirst<BuildingMenuPopup>(false), nullptr) << "the menu stays open";
    EXPECT_EQ(camp.Woodpile(), nullptr);
}

TEST(BuildMenu, ABuildingPickedPlacedAndConfirmedIsBuiltByAnOrderThatTookItsPriceOnce) {
    CampWithMenu camp;
    // Three wood for a price of one: 2 left after the order shows one payment, and a second one at
    // completion would leave 1.
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 3))}, false);
    ASSERT_NO_FATAL_FAILURE(camp.BuildWoodpile());
    BuildingView* woodpile = camp.Woodpile();
    ASSERT_NE(woodpile, nullptr);
    EXPECT_FALSE(woodpile->IsInPlacingProcess());
    ASSERT_EQ(camp.player->Orders().size(), 1u);
    EXPECT_EQ(camp.player->Orders()[0]->OrderType(), Order2Type::Building);
    EXPECT_EQ(camp.Wood(), 2) << "the price is taken when the work is ordered";
    // The card gives 15 seconds of work; 90 leave ample room for whatever comes before it.
    camp.world.StepSeconds(90.0);
    EXPECT_TRUE(camp.player->Orders().empty());
    // The finished building is the very view that was placed, not a new object in its stead.
    ASSERT_EQ(camp.Woodpile(), woodpile);
    EXPECT_TRUE(woodpile->IsBuilt());
    EXPECT_EQ(camp.Wood(), 2) << "and only once";
}

TEST(BuildMenu, CancellingTheWorkGivesThePriceBackOnceAndTakesTheSiteDown) {
    CampWithMenu camp;
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    ASSERT_NO_FATAL_FAILURE(camp.BuildWoodpile());
    ASSERT_EQ(camp.player->Orders().size(), 1u);
    EXPECT_EQ(camp.Wood(), 0);
    EXPECT_TRUE(camp.player->Orders()[0]->CancelNow());
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(camp.Wood(), 1);
    EXPECT_EQ(camp.Woodpile(), nullptr);
    // Thirty more seconds run past the 15 the work would have taken, so a second refund at the
    // order's own end would show as 2 wood.
    camp.world.StepSeconds(30.0);
    EXPECT_EQ(camp.Wood(), 1);
}

// Cancelling the placement itself takes nothing and leaves nothing standing.
TEST(BuildMenu, ACancelledPlacementCostsNothing) {
    CampWithMenu camp;
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    BuildingMenuPopup* menu = camp.OpenMenu();
    ASSERT_NE(menu, nullptr);
    camp.Tap(camp.Card(*menu, kWoodpile)->gameObject());
    camp.world.StepSeconds(0.5);
    BuildingView* woodpile = camp.Woodpile();
    ASSERT_NE(woodpile, nullptr);
    engine::Transform* cancel = woodpile->BuildingProcessPopup()->transform().Find("Buttons/Cancel");
    ASSERT_NE(cancel, nullptr);
    camp.Tap(cancel->gameObject());
    camp.world.StepSeconds(0.5);
    EXPECT_EQ(camp.Woodpile(), nullptr);
    EXPECT_TRUE(camp.player->Orders().empty());
    EXPECT_EQ(camp.Wood(), 1);
}

// A pick while every order slot is busy says so and leaves the menu open.
TEST(BuildMenu, WithEveryOrderSlotBusyAPickSaysSoAndPlacesNothing) {
    CampWithMenu camp;
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    // Taking away as many slots as there are leaves zero, so the first pick already finds none
    // free, without having to fill them with orders.
    camp.player->AddOrderSlots(-camp.player->OrderSlots().Value());
    BuildingMenuPopup* menu = camp.OpenMenu();
    ASSERT_NE(menu, nullptr);
    camp.Tap(camp.Card(*menu, kWoodpile)->gameObject());
    camp.world.Step();
    EXPECT_NE(camp.world.scene().FindFirst<BuildingMenuPopup>(false), nullptr);
    EXPECT_EQ(camp.Woodpile(), nullptr);
    EXPECT_EQ(camp.world.scene().FindAll<InfoPopup>(false).size(), 1u);
}

TEST(BuildMenu, BuildingTimesFromADayOnShowTheDays) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // 86399 is the last second before a day and 86400 the first with one. 90061 is 86400 + 3600 +
    // 60 + 1, so a dropped unit shows; 3725 is 3600 + 2 x 60 + 5, whose differing digits show a
    // swapped one.
    for (Case c : {Case{15, "00:00:15"}, Case{3725, "01:02:05"}, Case{86399, "23:59:59"}, Case{86400, "1d 00:00:00"},
                   Case{90061, "1d 01:01:01"}}) {
        EXPECT_EQ(BuildingMenuItemView::DurationText(c.seconds), c.shown) << c.seconds;
    }
}

// The hint system points at a card: its tab opens, the card is lit above the hint's dim and
// scrolled to; picking a card puts the light out before the pick is reported.
TEST(BuildMenu, AHintLightsItsCardAndAPickPutsTheLightOutFirst) {
    CampWithMenu camp;
    BuildingMenuPopup* menu = camp.uiSystem->OpenPopup<BuildingMenuPopup>("UI/Popups/BuildingMenuPopup");
    ASSERT_NE(menu, nullptr);
    camp.world.Step();
    // Starting on tab 2 makes the hint do the switch: the woodpile is on tab 0, so the tab check
    // below cannot pass on the state set here.
    menu->ShowTab(2);
    menu->HighlightBuildingItemView(camp.gameData->GetBuilding(kWoodpile));
    camp.world.Step(3);
    EXPECT_EQ(menu->CurTabIndex(), 0) << "the woodpile's own tab";
    BuildingMenuItemView* lit = menu->SnappedItem();
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->GetBuildingProfile()->Id(), kWoodpile);
    EXPECT_TRUE(lit->transform().Find("Highlight")->gameObject().activeSelf());
    auto* canvas = lit->gameObject().GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 2);

    // Starts true so that the test also fails when the event does not come. The state is read
    // inside the callback, because after the click returns nothing tells whether the light went
    // out before or after the report.
    bool litWhenPicked = true;
    auto picked = menu->OnBuildBuilding.Subscribe([&](BuildingMenuPopup* m, const BuildingProfile*) {
        litWhenPicked = m->SnappedItem() != nullptr || lit->IsHighlightActive();
    });
    menu->OnBuildingItemViewClick(lit->GetBuildingProfile());
    EXPECT_FALSE(litWhenPicked);
    EXPECT_FALSE(lit->transform().Find("Highlight")->gameObject().activeSelf());
}

// Opened by a hint while the camera looked at something, the menu gives the camera its earlier
// place back when it closes; opened from the main screen, it leaves the camera alone.
TEST(BuildMenu, AMenuOpenedZoomedGivesTheCameraItsPlaceBackOnClose) {
    for (bool zoomed : {true, false}) {
        SCOPED_TRACE(zoomed);
        CampWithMenu camp;
        auto* rig = camp.world.scene().FindFirst<CameraController2>(false);
        ASSERT_NE(rig, nullptr);
        // Focusing on the workbench is what saves a camera place, so one is stored before the menu
        // opens in either case.
        rig->SetFocusOnObject(&camp.Object(std::string(uitest::kCamp) + "/Buildings/Building_Workbench")->transform(), true);
        camp.world.StepSeconds(1.0);
        ASSERT_EQ(rig->SavedPlacesCount(), 1u);
        BuildingMenuPopup* menu = camp.uiSystem->OpenPopup<BuildingMenuPopup>("UI/Popups/BuildingMenuPopup", PopupArgs{zoomed});
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->Zoomed(), zoomed);
        menu->OnPressedClosePopup();
        camp.world.StepSeconds(1.0);
        // Closed after a zoomed opening, the menu uses up the saved place and 0 remain; otherwise
        // the place is left stored and the count is still 1.
        EXPECT_EQ(rig->SavedPlacesCount(), zoomed ? 0u : 1u);
    }
}

// The wood went elsewhere while the building was being placed: the confirmed place starts no
// work, and the building that was never paid for goes.
TEST(BuildMenu, APlaceConfirmedAfterThePriceWasSpentStartsNothingAndTheBuildingGoes) {
    CampWithMenu camp;
    camp.player->AddItems({std::make_shared<const Item>(*camp.Stack(kWood, 1))}, false);
    BuildingMenuPopup* menu = camp.OpenMenu();
    ASSERT_NE(menu, nullptr);
    camp.Tap(camp.Card(*menu, kWoodpile)->gameObject());
    camp.world.StepSeconds(0.5);
    BuildingView* woodpile = camp.Woodpile();
    ASSERT_NE(woodpile, nullptr);
    // Spent after the pick had passed its price check and before the confirm, so the price has to
    // be checked a second time.
    camp.player->Inventory().RemoveItem(camp.Stack(kWood, 1), 1, true);
    engine::Transform* confirm = woodpile->BuildingProcessPopup()->transform().Find("Buttons/Confirm");
    ASSERT_NE(confirm, nullptr);
    camp.Tap(confirm->gameObject());
    camp.world.StepSeconds(0.5);
    EXPECT_TRUE(camp.player->Orders().empty());
    EXPECT_EQ(camp.Woodpile(), nullptr);
    EXPECT_EQ(camp.Wood(), 0);
}
