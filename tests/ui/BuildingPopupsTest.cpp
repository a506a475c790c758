// The building popups in the shipped camp: the workbench's craft list by its level, its cards
// against the stock, a craft tap through the camp (the order, the hint, the start effect), the
// camera held while a popup is open, the upgrade popup's lines, gate and countdown, and the
// small process and buy-confirmation popups.
#include <cmath>
#include <functional>

#include "ShippedCamp.h"
#include "core/IPlaceableObject.h"
#include "core/camera/CameraController2.h"
#include "core/popups/HintPopup.h"
#include "core/worldui/ScreenPointer.h"
#include "core/worldui/ScreenPointerController.h"
#include "data/items/CraftRecipe.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/items/Storage.h"
#include "data/items/StorageSlot.h"
#include "data/orders/IOrder2.h"
#include "data/records/BuildingData.h"
#include "data/saves/ProfileRepair.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"
#include "location/BuildingSystem.h"
#include "location/BuildingView.h"
#include "location/ObjectSelectorLocation.h"
#include "location/Stage3d.h"
#include "ui/camp/BuildingInteractionPopup.h"
#include "ui/camp/LocationStage.h"
#include "ui/camp/popups/BuildingCraftPopup.h"
#include "ui/camp/popups/BuildingProcessPopup.h"
#include "ui/camp/popups/BuildingStoragePopup.h"
#include "ui/camp/popups/BuildingUpgradePopup.h"
#include "ui/camp/popups/BuyForHardPopup.h"
#include "ui/camp/popups/SingleCraftBuildingInteractionPopup.h"
#include "ui/camp/popups/StoragePopup.h"
#include "ui/camp/popups/StorageSlotView.h"
#include "ui/camp/popups/UICraftItem.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kWorkbench = "Stage3DRoot/Location_3d/Camp/Buildings/Building_Workbench";
const engine::Color kEnough{0.231f, 0.184f, 0.125f, 1.f};   // the templates' dark text
const engine::Color kShort{0.753f, 0.275f, 0.243f, 1.f};    // and their red

// Alpha is left out of the comparison. The tolerance of 0.01 is wider than the three-digit
// rounding of the constants above and far narrower than the gap between them.
bool Near(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

// A player of that level whose workbench record stands at `benchLevel`, started upgrading
// `upgradeStartedAgo` seconds ago (none: no upgrade).
ServerPlayer Player(int level, int benchLevel = 0, int upgradeStartedAgo = -1) {
    // The bench level counts from zero while the popups count from one, so 0 here is shown as
    // Level 1 and the upgrade goes to Level 2.
    ServerPlayer record;
    record.PlayerId = "device-popups";
    record.Level = level;
    // A first storage with 25 open slots and nothing in it; the storage tests count their empty
    // views from this number.
    record.Inventory.Storages.push_back({25, {}});
    ServerPlayerBuilding bench;
    bench.Id = "camp-workbench";
    bench.TypeId = "id-building-workbench";
    bench.Level = benchLevel;
    bench.Pos = "(-4.000, 0.000, 1.000)";
    bench.Rot = "(0.000, 0.000, 0.000)";
    bench.IsMovable = true;
    // The game clock counts from 2020-01-01 and stands still at the test world's start.
    constexpr int64_t kGameClockEpochMs = 1577836800000;
    // (1767225600000 - 1577836800000) / 1000 is 189388800 seconds, which fits an int; the
    // subtraction has to be done in 64 bits first.
    const int now = static_cast<int>((testsupport::TestWorld::kStartUnixMs - kGameClockEpochMs) / 1000);
    // A start time is written only from 0 on, so the default of -1 leaves the record's own value,
    // which stands for no upgrade. With 10, the start lies ten seconds before now.
    if (upgradeStartedAgo >= 0) bench.UpgradeStartTime = now - upgradeStartedAgo;
    record.Buildings.push_back(bench);
    return record;
}

// The shipped camp with the workbench, the stage that handles building taps and the camera rig
// looked up once, in the constructor. The three pointers are borrowed from the scene and are not
// owned here.
struct Camp : ShippedCamp {
    explicit Camp(std::optional<ServerPlayer> saved = std::nullopt, int width = 1280, int height = 720)
        : ShippedCamp(std::move(saved), width, height) {
        stage = world.scene().FindFirst<LocationStage>();
        bench = Object(kWorkbench)->GetComponent<BuildingView>();
        rig = world.scene().FindFirst<CameraController2>();
    }
    void Give(const char* id, int amount) { player->AddItems({std::make_shared<const Item>(*Stack(id, amount))}, false); }
    void Take(const char* id, int amount) { player->Inventory().RemoveItem(Stack(id, amount), amount, true); }
    int Held(const char* id) { return player->Inventory().GetItemAmount(id); }

    // The bench's bubble, then its craft button, as the player taps them.
    BuildingCraftPopup* OpenCraft() {
        // The stage's handlers are called directly, in the order the taps would reach them: the
        // selection first, since the craft button belongs to the selected building's bubble. Null
        // means that no craft popup was there after one frame.
        stage->OnBuildingSelected(bench);
        stage->OnBuildingCraftPressed(bench);
        world.Step();
        return world.scene().FindFirst<BuildingCraftPopup>();
    }
    BuildingUpgradePopup* OpenUpgrade() {
        stage->OnBuildingSelected(bench);
        stage->OnBuildingUpgradePressed(bench);
        world.Step();
        return world.scene().FindFirst<BuildingUpgradePopup>();
    }
    UICraftItem* Card(BuildingCraftPopup& popup, const std::string& recipeId) {
        for (const auto& ref : popup.CraftItems()) {
            if (ref && ref->Recipe() && ref->Recipe()->Id() == recipeId) return ref.Get();
        }
        return nullptr;
    }
    // Throws on a path that is not in the popup, so the test fails with the path in its message
    // instead of following a null pointer. The text and colour helpers below build on this.
    engine::GameObject& Part(engine::Component& root, const std::string& path) {
        engine::Transform* t = root.transform().Find(path);
        if (!t) throw std::runtime_error("no " + path);
        return t->gameObject();
    }
    std::string TextAt(engine::Component& root, const std::string& path) { return TextOf(Part(root, path)); }
    engine::Color ColorAt(engine::Component& root, const std::string& path) {
        return Part(root, path).GetComponent<engine::Text>()->color();
    }

    LocationStage* stage = nullptr;
    BuildingView* bench = nullptr;
    CameraController2* rig = nullptr;
};

// Keeps the order of the cards, so comparing with a list checks the order as well as the
// membership. Open and locked cards are read in two calls, and their order relative to each other
// is not checked.
std::vector<std::string> Listed(BuildingCraftPopup& popup, bool locked) {
    std::vector<std::string> ids;
    for (const auto& card : popup.CraftItems()) {
        if (card && card->IsLocked() == locked) ids.push_back(card->Recipe()->Id());
    }
    return ids;
}

} // namespace

// The level 2 case opens exactly what level 1 shows locked: the two lists are the same six recipes
// in the same order. Each case gets its own camp, because the bench level is fixed by the record
// it is loaded from.
TEST(CraftPopup, ListsTheRecipesOfTheBenchLevelOpenAndThoseTheNextLevelAddsLocked) {
    const struct {
        const char* name;
        int benchLevel;
        std::vector<std::string> open, locked;
    } cases[] = {
        {"level 1",
         0,
         {"id-recipe-tool-axe1", "id-recipe-tool-pick1", "id-recipe-tool-scissors1", "id-recipe-tool-hammer1",
          "id-recipe-tool-spear1"},
         {"id-recipe-tool-bucket", "id-recipe-wear-gloves1", "id-recipe-wear-boots1", "id-recipe-wear-shirt1",
          "id-recipe-battle-sword-1", "id-recipe-battle-armor-jacket-1"}},
        // The last level: what the lower level made is not listed again, nothing is locked.
        {"level 2",
         1,
         {"id-recipe-tool-bucket", "id-recipe-wear-gloves1", "id-recipe-wear-boots1", "id-recipe-wear-shirt1",
          "id-recipe-battle-sword-1", "id-recipe-battle-armor-jacket-1"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camp camp(Player(5, c.benchLevel));
        BuildingCraftPopup* popup = camp.OpenCraft();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Listed(*popup, false), c.open);
        EXPECT_EQ(Listed(*popup, true), c.locked);
        if (c.locked.empty()) continue;
        // A locked card names the building's level it opens at (not the player's: this player is
        // at level 5 already) and offers no craft tap.
        UICraftItem* bucket = camp.Card(*popup, "id-recipe-tool-bucket");
        EXPECT_EQ(camp.TextAt(*bucket, "Alert"), "Upgrade the building to level 2 first.");
        EXPECT_FALSE(camp.Part(*bucket, "CraftButton").activeSelf());
        EXPECT_FALSE(camp.Part(*bucket, "Price").activeSelf());
    }
}

TEST(CraftPopup, ACardsLinesFollowTheStockWhileItIsOpen) {
    Camp camp;
    camp.Give("id-item-wood1", 7);
    BuildingCraftPopup* popup = camp.OpenCraft();
    ASSERT_NE(popup, nullptr);
    UICraftItem* axe = camp.Card(*popup, "id-recipe-tool-axe1");
    ASSERT_NE(axe, nullptr);
    const std::function<void()> noChange = [] {};
    // The cases run in one camp and build on each other, so their order matters: 7 wood and no
    // stone, then 2 stone added, then 7 - 5 = 2 wood. The axe needs 3 wood and 2 stone, so the
    // wood line turns short in the last case.
    const struct {
        const char* name;
        std::function<void()> change;
        const char* wood;
        bool woodEnough;
        const char* stone;
    } cases[] = {
        {"as it opens", noChange, "7/3", true, "0/2"},
        {"stone brought in", [&] { camp.Give("id-item-stone1", 2); }, "7/3", true, "2/2"},
        {"wood taken out", [&] { camp.Take("id-item-wood1", 5); }, "2/3", false, "2/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame runs between the change and the checks, so the lines must follow the stock
        // within the call itself.
        c.change();
        EXPECT_EQ(camp.TextAt(*axe, "Price/id-item-wood1/Amount"), c.wood);
        EXPECT_TRUE(Near(camp.ColorAt(*axe, "Price/id-item-wood1/Amount"), c.woodEnough ? kEnough : kShort));
        EXPECT_EQ(camp.TextAt(*axe, "Price/id-item-stone1/Amount"), c.stone);
    }
    // An equipment result shows its level; the button says craft.
    EXPECT_EQ(camp.TextAt(*axe, "Level"), "Level 1");
    EXPECT_EQ(camp.TextAt(*axe, "CraftButton/Label"), "Craft");
}

TEST(CraftPopup, ATimeOfADayOrMoreSaysSoRatherThanWrapRound) {
    const struct {
        int seconds;
        const char* shown;
    } cases[] = {{5, "00:00:05"}, {59, "00:00:59"}, {3725, "01:02:05"}, {86399, "23:59:59"},
                 {86400, "1d 00:00:00"}, {90000, "1d 01:00:00"}, {-3, "00:00:00"}};
    // 90000 is 86400 + 3600, so the day is split off and one hour remains; without the day part it
    // would wrap to 01:00:00. A negative time is held at zero.
    for (const auto& c : cases) EXPECT_EQ(UICraftItem::CraftingTimeText(c.seconds), c.shown) << c.seconds;
}

TEST(CraftPopup, APayableRecipeBecomesAnOrderThatTakesItsItemsAndFliesTheIconToTheCount) {
    Camp camp;
    camp.Give("id-item-wood1", 10);
    camp.Give("id-item-stone1", 10);
    BuildingCraftPopup* popup = camp.OpenCraft();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/TitleBar/Orders/Count"), "0/4");
    UICraftItem* axe = camp.Card(*popup, "id-recipe-tool-axe1");
    // The flying icon is a copy put beside the card's own icon, so it is counted as one more child
    // of the same parent.
    engine::Transform* iconsParent = axe->IconImage()->transform().parent();
    const size_t iconsBefore = iconsParent->childCount();

    camp.Tap(camp.Part(*axe, "CraftButton"));
    ASSERT_EQ(camp.player->Orders().size(), 1u);
    EXPECT_EQ(camp.player->Orders().front()->OrderType(), Order2Type::Crafting);
    // The axe takes 3 wood and 2 stone, so 10 and 10 become 7 and 8 on the tap.
    EXPECT_EQ(camp.Held("id-item-wood1"), 7);
    EXPECT_EQ(camp.Held("id-item-stone1"), 8);
    EXPECT_EQ(popup->LastClickedItem(), axe);
    // The flying copy is there while it flies, and gone with the count refreshed once it lands.
    EXPECT_EQ(iconsParent->childCount(), iconsBefore + 1);
    // Long enough for the flight to end; the count read right after the tap could still be the old
    // one.
    camp.world.StepSeconds(0.6);
    EXPECT_EQ(iconsParent->childCount(), iconsBefore);
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/TitleBar/Orders/Count"), "1/4");
}

TEST(CraftPopup, ARecipeTheStockCannotPayMakesNoOrderAndTheHintNamesTheMissingItem) {
    Camp camp;
    camp.Give("id-item-wood1", 10);  // the stone is missing
    BuildingCraftPopup* popup = camp.OpenCraft();
    ASSERT_NE(popup, nullptr);
    camp.Tap(camp.Part(*camp.Card(*popup, "id-recipe-tool-axe1"), "CraftButton"));
    camp.world.Step();
    EXPECT_TRUE(camp.player->Orders().empty());
    // Nothing is taken in part: the 3 wood that could be paid stay when the stone is missing.
    EXPECT_EQ(camp.Held("id-item-wood1"), 10);
    auto* hint = camp.world.scene().FindFirst<HintPopup>();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(camp.TextAt(*hint, "Window/Info"), "You are missing a resource.");
    // No effect without an order: the last tap is kept, nothing flies.
    EXPECT_EQ(popup->LastClickedItem(), camp.Card(*popup, "id-recipe-tool-axe1"));
}

TEST(CraftPopup, HoldsTheCameraOnTheBenchAndGivesItBackOnClose) {
    Camp camp;
    ASSERT_NE(camp.rig, nullptr);
    ASSERT_TRUE(camp.rig->CanZoom);
    BuildingCraftPopup* popup = camp.OpenCraft();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(camp.rig->CanZoom);
    // One place is stored while the popup is open; going back to 0 after the close shows that it
    // was used up and not left for a later popup to return to.
    EXPECT_EQ(camp.rig->SavedPlacesCount(), 1u);
    popup->OnPressedClosePopup();
    camp.world.StepSeconds(1.0);
    EXPECT_TRUE(camp.rig->CanZoom);
    EXPECT_EQ(camp.rig->SavedPlacesCount(), 0u);
    EXPECT_EQ(camp.world.scene().FindFirst<BuildingCraftPopup>(), nullptr);
}

// In portrait the list would lie under the order strip: the strip goes while the popup is open.
TEST(CraftPopup, HidesTheOrderStripInPortraitUntilItCloses) {
    for (auto [w, h, hidden] : {std::tuple{1280, 720, false}, std::tuple{720, 1280, true}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Camp camp(std::nullopt, w, h);
        engine::GameObject* strip = camp.Object(std::string(uitest::kHud) + "/SafeArea/OrderStrip");
        ASSERT_NE(strip, nullptr);
        auto* group = strip->GetComponent<engine::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        BuildingCraftPopup* popup = camp.OpenCraft();
        ASSERT_NE(popup, nullptr);
        // Landscape keeps the strip at full alpha throughout, so a popup that hid it on both
        // screen shapes would fail the first case.
        EXPECT_FLOAT_EQ(group->alpha(), hidden ? 0.f : 1.f);
        popup->OnPressedClosePopup();
        camp.world.StepSeconds(1.0);
        EXPECT_FLOAT_EQ(group->alpha(), 1.f);
    }
}

// A hint that points at a recipe scrolls its card into view wherever it lies in the list, on both
// screen shapes, and the list never scrolls past its end.
TEST(CraftPopup, TheCardAHintPointsAtIsScrolledIntoView) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        // The axe is the first of the five open recipes and the hammer the fourth, so the scroll
        // has to work both at the list's start and further down.
        for (const char* item : {"id-item-tool-axe1", "id-item-tool-hammer1"}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + item);
            Camp camp(Player(3), w, h);
            BuildingCraftPopup* popup = camp.OpenCraft();
            ASSERT_NE(popup, nullptr);
            popup->HighlightCraftItemView(camp.gameData->GetItemProfile(item), false);
            camp.world.Step(3);
            UICraftItem* card = nullptr;
            // A hint names the item wanted, not the recipe, so the card is found by the first item
            // its recipe yields. The empty vector keeps recipes without a result, and cards
            // without a recipe, away from the front() call.
            for (const auto& ref : popup->CraftItems()) {
                const auto results = ref && ref->Recipe() ? ref->Recipe()->ResultingItems() : std::vector<ItemPtr>{};
                if (!results.empty() && results.front()->ItemProfile()->Id() == item) card = ref.Get();
            }
            ASSERT_NE(card, nullptr);
            const engine::Rect shown = camp.ScreenRectOf(card->gameObject());
            const engine::Rect list = camp.ScreenRectOf(camp.Part(*popup, "SafeArea/Window/List"));
            // Half a pixel of slack absorbs rounding in the layout. The whole card has to lie
            // inside the list, so a card cut at either edge fails.
            EXPECT_GE(shown.yMin(), list.yMin() - 0.5f) << "the card's bottom is in the list";
            EXPECT_LE(shown.yMax(), list.yMax() + 0.5f) << "the card's top is in the list";
        }
    }
}

TEST(UpgradePopup, ShowsTheNextLevelsHeldAndNeededItemsFollowingTheStock) {
    Camp camp(Player(3));
    camp.Give("id-item-wood1", 12);
    BuildingUpgradePopup* popup = camp.OpenUpgrade();
    ASSERT_NE(popup, nullptr);
    const std::string window = "SafeArea/Window/";
    EXPECT_EQ(camp.TextAt(*popup, window + "LevelFrom"), "Level 1");
    EXPECT_EQ(camp.TextAt(*popup, window + "LevelTo"), "Level 2");
    EXPECT_EQ(camp.TextAt(*popup, window + "Timer"), "00:02:00");
    EXPECT_EQ(camp.TextAt(*popup, window + "Buttons/BuyButton/Label"), "Now for 250");
    // Reads the lines afresh at each call, in the order they stand in the popup: wood, then stone.
    // The flag is true when a line has the dark colour; false stands for any other colour, not for
    // red in particular.
    auto lines = [&] {
        std::vector<std::pair<std::string, bool>> shown;
        for (engine::Text* text : camp.Part(*popup, window + "Needs").GetComponentsInChildren<engine::Text>(false)) {
            shown.emplace_back(text->text(), Near(text->color(), kEnough));
        }
        return shown;
    };
    using Lines = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(lines(), (Lines{{"12/30", false}, {"0/20", false}}));
    // The next level needs 30 wood and 20 stone; 12 + 18 = 30 meets the wood price exactly and
    // turns that line, while the stone line stays short. The change is read without stepping a
    // frame.
    camp.Give("id-item-wood1", 18);
    EXPECT_EQ(lines(), (Lines{{"30/30", true}, {"0/20", false}}));
}

// The window is as tall as what it lists on either screen shape: the buttons follow the timer
// closely instead of sitting at the foot of a tall phone screen, and the whole window is on it.
TEST(UpgradePopup, ItsButtonsFollowTheTimerOnEveryScreenShape) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Camp camp(std::nullopt, w, h);
        BuildingUpgradePopup* popup = camp.OpenUpgrade();
        ASSERT_NE(popup, nullptr);
        camp.world.Step();
        auto rectOf = [&](const char* path) {
            engine::Transform* t = popup->transform().Find(path);
            if (!t) throw std::runtime_error(std::string("the popup has no ") + path);
            return engine::RectTransformUtility::WorldRectOf(dynamic_cast<engine::RectTransform&>(*t));
        };
        const engine::Rect timer = rectOf("SafeArea/Window/Timer");
        const engine::Rect buttons = rectOf("SafeArea/Window/Buttons");
        const engine::Rect window = rectOf("SafeArea/Window");
        // the button row's middle lies less than 150 px from the timer's
        EXPECT_LT(std::abs((timer.y + timer.height / 2) - (buttons.y + buttons.height / 2)), 150.f);
        // Both edges are needed: a window taller than the screen could hold one of them and still
        // run over the other.
        EXPECT_GE(window.y, 0.f);
        EXPECT_LE(window.y + window.height, static_cast<float>(h));
    }
}

TEST(UpgradePopup, OffersItsButtonsOnlyToAPlayerOfTheLevelTheTableNames) {
    const struct {
        int playerLevel;
        bool buttons;
        const char* required;
    } cases[] = {{2, false, "Requires player level 3"}, {3, true, ""}, {6, true, ""}};
    // 2, 3 and 6 lie just below, on and above the required level, so the limit itself is included.
    // Exactly one of the buttons and the level notice is active in each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerLevel);
        Camp camp(Player(c.playerLevel));
        BuildingUpgradePopup* popup = camp.OpenUpgrade();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(camp.Part(*popup, "SafeArea/Window/Buttons").activeSelf(), c.buttons);
        EXPECT_EQ(camp.Part(*popup, "SafeArea/Window/RequiredLevel").activeSelf(), !c.buttons);
        if (!c.buttons) {
            EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/RequiredLevel/Text"), c.required);
        }
    }
}

TEST(UpgradePopup, AnUpgradeUnderWayCountsDownAndCannotBeBoughtAgain) {
    // The upgrade lasts 2 minutes and started 10 seconds ago: 120 - 10 = 110, shown as 00:01:50.
    Camp camp(Player(3, 0, 10));
    BuildingUpgradePopup* popup = camp.OpenUpgrade();
    ASSERT_NE(popup, nullptr);
    auto* buy = camp.Part(*popup, "SafeArea/Window/Buttons/BuyButton").GetComponent<engine::Button>();
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/Timer"), "00:01:50");
    EXPECT_FALSE(buy->interactable());
    EXPECT_TRUE(buy->GetComponent<engine::Image>()->greyed());
    // StepSeconds runs frames but does not touch the world's nowMs, so the countdown has to move
    // with the stepped time: 110 - 3 = 107 seconds, or 00:01:47.
    camp.world.StepSeconds(3.0);
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/Timer"), "00:01:47");
}

TEST(UpgradePopup, ItsUpgradeButtonStartsTheOrderWhenTheStockHoldsThePriceAndElseShowsTheHint) {
    const struct {
        const char* name;
        int wood;
        size_t orders;
        bool open;
    } cases[] = {{"price held", 30, 1, false}, {"wood short", 29, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A builder needs a hammer in hand.
        ServerPlayer player = Player(3);
        ServerPlayerCharacter builder;
        builder.Id = "id-character-gustav";
        builder.Energy = 50.f;
        builder.Hp = 1000.f;
        builder.Pos = "(1.500, 0.000, -1.500)";
        builder.Rot = "(0.000, 0.000, 0.000)";
        ServerPlayerItem hammer;
        hammer.Class = "Scripts.Data.Items.ItemTool";
        hammer.Id = "id-item-tool-hammer1";
        hammer.UniqId = "seed-hammer";
        hammer.Amount = 1;
        hammer.Parameters.push_back({"using_value", "100"});
        builder.Equipments.push_back(hammer);
        player.Characters.push_back(builder);
        Camp camp(player);
        // 30 wood is the exact price and 29 one short; the 20 stone are enough in both cases, so
        // the wood alone decides.
        camp.Give("id-item-wood1", c.wood);
        camp.Give("id-item-stone1", 20);
        BuildingUpgradePopup* popup = camp.OpenUpgrade();
        ASSERT_NE(popup, nullptr);
        camp.Tap(camp.Part(*popup, "SafeArea/Window/Buttons/UpgradeButton"));
        camp.world.Step();
        ASSERT_EQ(camp.player->Orders().size(), c.orders);
        if (c.orders) {
            EXPECT_EQ(camp.player->Orders().front()->OrderType(), Order2Type::UpgradeBuilding);
            // A character walks over and works under a panel that shows progress only: no
            // placement buttons that would do nothing.
            BuildingProcessPopup* panel = nullptr;
            // How long the walk takes is not fixed, so the panel is looked for every half second,
            // for at most 60 x 0.5 = 30 seconds, and the loop ends as soon as it appears.
            for (int i = 0; i < 60 && !panel; ++i) {
                camp.world.StepSeconds(0.5);
                panel = camp.world.scene().FindFirst<BuildingProcessPopup>();
            }
            ASSERT_NE(panel, nullptr);
            auto* buttons = camp.Part(*panel, "Buttons").GetComponent<engine::CanvasGroup>();
            // Both are checked, since a group with alpha 0 can still block taps while
            // blocksRaycasts is on.
            EXPECT_EQ(buttons->alpha(), 0.f);
            EXPECT_FALSE(buttons->blocksRaycasts);
        }
        // An order takes the price, 30 - 30 = 0; without one all 29 stay. The popup closes on
        // success and otherwise stays open along with the hint.
        EXPECT_EQ(camp.Held("id-item-wood1"), c.orders ? c.wood - 30 : c.wood);
        EXPECT_EQ(camp.world.scene().FindFirst<BuildingUpgradePopup>() != nullptr, c.open);
        EXPECT_EQ(camp.world.scene().FindFirst<HintPopup>() != nullptr, !c.orders);
    }
}

namespace {

// A placement ghost that only says whether its place is free.
class TestPlaceable : public engine::Component, public IPlaceableObject {
public:
    bool IsPlaced() const override { return false; }
    bool CanBePlaced() const override { return true; }
    engine::Vector3Int Size() const override { return {1, 1, 1}; }
    engine::Vector3 GetStartPosition() const override { return {}; }
    std::vector<PlaceableCell*> PlaceableCells() const override { return {}; }
    engine::Vector3 CellSnapOffset() override { return {}; }
    engine::Event<bool>& OnBecamePlaceable() override { return placeable; }
    void Setup() override {}
    void SetupForBuildingMove(BuildingView&, engine::Color, engine::Color, engine::Color) override {}
    void SetSize(engine::Vector3Int) override {}
    void Place() override {}
    void Cancel() override {}
    void OnStartDrag(engine::Vector3) override {}
    void OnDrag(engine::Vector3) override {}

    // Returned by reference above, so raising this member reaches whoever subscribed through the
    // interface.
    engine::Event<bool> placeable;
};

} // namespace

TEST(ProcessPopup, ConfirmFollowsThePlaceAndEachButtonRunsItsActionOnceThenHides) {
    Camp camp;
    auto* popup = camp.uiSystem->OpenPopup<BuildingProcessPopup>("UI/Popups/BuildingProcessPopup");
    ASSERT_NE(popup, nullptr);
    int confirms = 0, cancels = 0;
    engine::GameObject& ghostObject = camp.world.Create("Ghost");
    auto* ghost = ghostObject.AddComponent<TestPlaceable>();
    // Set up twice (a move after the build): one action per tap all the same.
    popup->Setup([&] { ++confirms; }, [&] { ++cancels; }, ghost, true);
    popup->Setup([&] { ++confirms; }, [&] { ++cancels; }, ghost, true);
    auto* confirm = camp.Part(*popup, "Buttons/Confirm").GetComponent<engine::Button>();
    auto* buttons = camp.Part(*popup, "Buttons").GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(buttons->alpha(), 1.f);
    // False and then true, so the button is seen to follow the place both ways and not just to be
    // switched off for good.
    ghost->placeable.Invoke(false);
    EXPECT_FALSE(confirm->interactable());
    ghost->placeable.Invoke(true);
    EXPECT_TRUE(confirm->interactable());
    confirm->onClick.Invoke();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_EQ(buttons->alpha(), 0.f);
    EXPECT_FALSE(buttons->blocksRaycasts);
    // The confirm hid the buttons, so they are shown again to see that cancel hides them by
    // itself. The cancel counter ends at 1 although Setup was given two handlers, as the second
    // call replaces the first.
    popup->SetButtonsVisible(true);
    camp.Part(*popup, "Buttons/Cancel").GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(buttons->alpha(), 0.f);
    // Progress beyond the end is held at a full bar: 1.5 fills to 1.
    popup->SetProgress(1.5f);
    EXPECT_EQ(camp.Part(*popup, "Bar/Fill").GetComponent<engine::Image>()->fillAmount(), 1.f);
}

TEST(BuyForHardPopup, NamesThePriceAndBuysOnceHoweverFastTheTaps) {
    Camp camp;
    auto* popup = camp.uiSystem->OpenPopup<BuyForHardPopup>("UI/Popups/BuyForHardPopup");
    ASSERT_NE(popup, nullptr);
    popup->Setup("Five more slots", 50);
    EXPECT_EQ(camp.TextAt(*popup, "Window/Info"), "Five more slots");
    EXPECT_EQ(camp.TextAt(*popup, "Window/BuyButton/Label"), "Buy for 50");
    int bought = 0;
    popup->OnBuy.Subscribe([&] { ++bought; }).AddTo(popup);
    // Two clicks with no frame between them, as from a fast double tap: the popup can still be
    // reached at the second, so it has to refuse it itself rather than rely on being gone.
    popup->OnBuyClick();
    popup->OnBuyClick();
    EXPECT_EQ(bought, 1);
    camp.world.Step();
    EXPECT_EQ(camp.world.scene().FindFirst<BuyForHardPopup>(), nullptr);
}

namespace {

struct StorageCamp : Camp {
    StorageCamp() : Camp(Player(3)) {}
    StoragePopup* Open() {
        stage->OnStorageButtonClicked();
        world.Step();
        return world.scene().FindFirst<StoragePopup>();
    }
    // What each view shows: "id xN", "" for an open empty slot, "lock" for a locked one.
    static std::vector<std::string> Shown(const StoragePopup& popup) {
        std::vector<std::string> shown;
        for (const auto& ref : popup.Slots()) {
            const StorageSlotView* view = ref.Get();
            if (!view) continue;
            // Asked first, because a locked view without a slot would otherwise read as an empty
            // one.
            if (view->IsLocked()) {
                shown.emplace_back("lock");
            } else if (!view->Slot()) {
                shown.emplace_back("");
            } else {
                shown.push_back(view->Slot()->ItemId() + " x" + std::to_string(view->Slot()->Amount()));
            }
        }
        return shown;
    }
};

std::vector<std::string> Expected(std::vector<std::string> filled, int empty, int locked) {
    // Builds the list in the order the popup keeps: filled, empty, locked. A case that departs
    // from this order, such as a moved picture, has to change the result afterwards.
    filled.insert(filled.end(), static_cast<size_t>(empty), "");
    filled.insert(filled.end(), static_cast<size_t>(locked), "lock");
    return filled;
}

} // namespace

TEST(StoragePopup, ShowsTheFilledSlotsInTheStoragesOrderThenTheEmptyOnesThenALockedLine) {
    StorageCamp camp;
    // A slot holds 20 wood, so 25 take two slots, 20 and 5. With the stone, 3 of the 25 open slots
    // are filled, 22 are empty, and one locked line of 5 follows, 30 views in all. Wood was given
    // first yet stone is shown first, so the order is the storage's and not that of arrival.
    camp.Give("id-item-wood1", 25);
    camp.Give("id-item-stone1", 3);
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(StorageCamp::Shown(*popup),
              Expected({"id-item-stone1 x3", "id-item-wood1 x20", "id-item-wood1 x5"}, 22, StoragePopup::kSlotsPerLine));
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/List/Content/UnlockButton/Label"), "Unlock for 50");
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/TitleBar/Title"), "Storage 1");
    // One storage: no paging.
    EXPECT_FALSE(camp.Part(*popup, "SafeArea/Window/TitleBar/Prev").activeSelf());
    EXPECT_FALSE(camp.Part(*popup, "SafeArea/Window/TitleBar/Next").activeSelf());
    // An item that comes in while it is open shows at once.
    camp.Give("id-item-fibre1", 4);
    // The fibre takes one of the empty slots, so the number of views stays 25 + 5 = 30, and it
    // goes to the front.
    EXPECT_EQ(StorageCamp::Shown(*popup).size(), 30u);
    EXPECT_EQ(popup->Slots().front()->Slot()->ItemId(), "id-item-fibre1");
}

// A storage at the most open slots a profile holds has no line left to sell: no locked line, no
// unlock button.
TEST(StoragePopup, AStorageAtItsMostSlotsOffersNoLineToBuy) {
    StorageCamp camp;
    Storage& storage = *camp.player->Inventory().DefaultStorage();
    // Adds just the difference, so the storage ends exactly at the limit whatever it started with.
    storage.AddOpenSlots(ProfileLimits::kMaxOpenSlots - storage.OpenSlots());
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(StorageCamp::Shown(*popup), Expected({}, ProfileLimits::kMaxOpenSlots, 0));
    EXPECT_FALSE(camp.Part(*popup, "SafeArea/Window/List/Content/UnlockButton").activeSelf());
}

TEST(StoragePopup, RemovingTheSelectedSlotThrowsTheWholeStackAwayAndLetsWaitingOrdersIn) {
    StorageCamp camp;
    camp.Give("id-item-wood1", 12);
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    int appeared = 0;
    popup->OnNewSlotsAppeared.Subscribe([&] { ++appeared; }).AddTo(popup);
    engine::GameObject& remove = camp.Part(*popup, "SafeArea/Window/RemoveButton");

    // An empty slot is not selected; a filled one is, and the remove button comes up.
    popup->OnSlotClick(popup->Slots()[3].Get());
    EXPECT_FALSE(remove.activeSelf());
    StorageSlotView* wood = popup->Slots()[0].Get();
    popup->OnSlotClick(wood);
    EXPECT_EQ(popup->SelectedSlotView(), wood);
    EXPECT_TRUE(wood->IsHighlighted());
    EXPECT_TRUE(remove.activeSelf());
    // Scrolling lets the selection go.
    popup->GetComponentInChildren<engine::ScrollRect>()->onValueChanged.Invoke({0.f, 0.5f});
    EXPECT_FALSE(remove.activeSelf());
    EXPECT_EQ(popup->SelectedSlotView(), nullptr);
    EXPECT_EQ(camp.Held("id-item-wood1"), 12);

    popup->OnSlotClick(popup->Slots()[0].Get());
    camp.Tap(remove);
    EXPECT_EQ(camp.Held("id-item-wood1"), 0);
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(StorageCamp::Shown(*popup), Expected({}, 25, StoragePopup::kSlotsPerLine));
}

TEST(StoragePopup, ALockedSlotAsksBeforeCoinsAreSpentAndClosingTheQuestionSpendsNone) {
    StorageCamp camp;
    // 100 coins would pay for the 50, so an unchanged balance at the end comes from closing the
    // question and not from a lack of money.
    camp.player->AddCoins(100);
    camp.Give("id-item-wood1", 12);
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    // A slot selected before: the question's shade covers it and its remove button.
    StorageSlotView* wood = popup->Slots()[0].Get();
    popup->OnSlotClick(wood);
    ASSERT_TRUE(wood->IsHighlighted());
    popup->OnSlotClick(popup->Slots().back().Get());
    camp.world.Step();
    auto* question = camp.world.scene().FindFirst<BuyForHardPopup>();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(wood->IsHighlighted());
    EXPECT_FALSE(camp.Part(*popup, "SafeArea/Window/RemoveButton").activeSelf());
    EXPECT_EQ(camp.TextAt(*question, "Window/Info"), "Five more storage slots for 50 coins?");
    EXPECT_EQ(camp.TextAt(*question, "Window/BuyButton/Label"), "Buy for 50");
    question->OnPressedClosePopup();
    camp.world.Step();
    EXPECT_EQ(camp.player->Coins().Value(), 100);
    EXPECT_EQ(camp.player->Inventory().DefaultStorage()->OpenSlots(), 25);
}

TEST(StoragePopup, SlotsThatOpenRefillTheViewsAndLetWaitingOrdersIn) {
    StorageCamp camp;
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    int appeared = 0;
    popup->OnNewSlotsAppeared.Subscribe([&] { ++appeared; }).AddTo(popup);
    // However the slots came (bought now, after the shop, or granted), the popup follows them.
    camp.player->AddStorageSlots(5);
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(StorageCamp::Shown(*popup), Expected({}, 30, StoragePopup::kSlotsPerLine));
    EXPECT_EQ(camp.TextAt(*popup, "SafeArea/Window/List/Content/UnlockButton/Label"), "Unlock for 100");
}

TEST(StoragePopup, ADraggedSlotMovesOnlyItsPictureAndOnlyOntoAnEmptySlot) {
    StorageCamp camp;
    camp.Give("id-item-wood1", 7);
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    // The slots' rects are read as drag targets, so the layout is brought up to date first;
    // without it they could still be the ones from before.
    engine::Canvas::ForceUpdateCanvases();
    auto* wood = dynamic_cast<StorageSlotViewDragAndDrop*>(popup->Slots()[0].Get());
    ASSERT_NE(wood, nullptr);
    auto centre = [&](int index) { return camp.ScreenRectOf(popup->Slots()[static_cast<size_t>(index)]->gameObject()).center(); };
    // Plays one drag: down, five moves at 1/5, 2/5 and so on to the full way, then up at the
    // target. Each event gets a frame of its own, so the popup sees a movement and not a press and
    // a release at two places.
    auto drag = [&](engine::Vector2 from, engine::Vector2 to) {
        auto& input = camp.world.engine().GetSystem<engine::InputSystem>();
        input.Inject(engine::InputEvent::PointerDown(0, from));
        camp.world.Step();
        for (int i = 1; i <= 5; ++i) {
            input.Inject(engine::InputEvent::PointerMove(0, from + (to - from) * (static_cast<float>(i) / 5.f)));
            camp.world.Step();
        }
        input.Inject(engine::InputEvent::PointerUp(0, to));
        camp.world.Step();
    };
    const engine::Vector2 title = camp.ScreenRectOf(camp.Part(*popup, "SafeArea/Window/TitleBar")).center();
    // Open slots are 0 to 24 and locked ones 25 to 29, so 26 is locked and 3 is empty. The case
    // that moves the picture comes last, because each drag starts from view 0, which shows nothing
    // afterwards.
    const struct {
        const char* name;
        int to;  // -1: the title bar, outside every slot
        std::vector<std::string> shown;
    } cases[] = {
        {"outside every slot", -1, Expected({"id-item-wood1 x7"}, 24, 5)},
        {"onto a locked slot", 26, Expected({"id-item-wood1 x7"}, 24, 5)},
        {"onto an empty slot", 3, [] {
             auto v = Expected({}, 25, 5);
             v[3] = "id-item-wood1 x7";
             return v;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        drag(centre(0) , c.to < 0 ? title : centre(c.to));
        EXPECT_EQ(StorageCamp::Shown(*popup), c.shown);
        // After a drop the dragged view has to be back under the same parent as its neighbour, and
        // not left where it hung while it was carried.
        EXPECT_EQ(wood->transform().parent(), popup->Slots()[1]->transform().parent());
    }
    // The storage itself never moved: the wood is in its first slot, and the next fill says so.
    EXPECT_EQ(camp.player->Inventory().DefaultStorage()->Slots().size(), 1u);
    // One more unit makes the popup fill its views from the storage again: 7 + 1 = 8 in the first
    // slot, and the moved picture is gone from the fourth.
    camp.Give("id-item-wood1", 1);
    EXPECT_EQ(StorageCamp::Shown(*popup), Expected({"id-item-wood1 x8"}, 24, 5));
}

TEST(BuildingStoragePopup, APlainTapOnlySelectsAndTheTakeOutButtonTakesOneUnitAtATime) {
    StorageCamp camp;
    camp.Give("id-item-wood1", 2);
    auto* popup = camp.uiSystem->OpenPopup<BuildingStoragePopup>("UI/Popups/BuildingStoragePopup");
    ASSERT_NE(popup, nullptr);
    popup->Setup(camp.bench, false);
    // One view for the one filled slot: unlike the storage popup, this one shows no empty or
    // locked slots.
    ASSERT_EQ(popup->SlotViews().size(), 1u);
    engine::GameObject& takeOut = camp.Part(*popup, "SafeArea/Window/TakeOutButton");
    EXPECT_FALSE(takeOut.activeSelf());

    popup->OnSlotClicked(popup->SlotViews().front().Get());
    EXPECT_EQ(camp.Held("id-item-wood1"), 2);
    EXPECT_TRUE(takeOut.activeSelf());
    popup->TakeOutSelected();
    EXPECT_EQ(camp.Held("id-item-wood1"), 1);
    // The views are asked for again after each take-out, as a refill may have replaced them. The
    // selection outlives the first take-out, which lets the second call work without another tap.
    ASSERT_EQ(popup->SlotViews().size(), 1u);
    EXPECT_EQ(camp.TextAt(*popup->SlotViews().front(), "Amount"), "1");
    EXPECT_NE(popup->SelectedSlotView(), nullptr);
    // The last unit takes its slot with it.
    popup->TakeOutSelected();
    EXPECT_EQ(camp.Held("id-item-wood1"), 0);
    EXPECT_TRUE(popup->SlotViews().empty());
    EXPECT_FALSE(takeOut.activeSelf());
}

TEST(BuildingStoragePopup, TheBucketGoesToTheFirstCharacterAndThePopupClosesEvenWithoutHim) {
    const struct {
        const char* name;
        bool firstCharacter;
        int bucketsLeft;
    } cases[] = {{"the first character is in the camp", true, 0}, {"he is not", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerPlayer record = Player(3);
        record.Characters.push_back({});
        record.Characters.back().Id = c.firstCharacter ? "id-character-gustav" : "id-character-fabricia";
        record.Characters.back().Hp = 1000.f;
        record.Characters.back().Energy = 50.f;
        Camp camp(record);
        camp.Give("id-item-tool-bucket", 1);
        auto* popup = camp.uiSystem->OpenPopup<BuildingStoragePopup>("UI/Popups/BuildingStoragePopup");
        ASSERT_NE(popup, nullptr);
        popup->Setup(camp.bench, false);
        ASSERT_EQ(popup->SlotViews().size(), 1u);
        // A real tap this time. For the bucket it tries to hand the item over, unlike the plain
        // stack of the test above, which a tap only selects.
        camp.Tap(popup->SlotViews().front()->gameObject());
        camp.world.Step();
        // The bucket is the only item given, so the number of filled slots is the number of
        // buckets: 0 after it was handed over, 1 when the one it goes to was not there. The close
        // is the same in both cases.
        EXPECT_EQ(camp.player->Inventory().DefaultStorage()->Slots().size(), static_cast<size_t>(c.bucketsLeft));
        EXPECT_EQ(camp.world.scene().FindFirst<BuildingStoragePopup>(), nullptr);
    }
}

TEST(BuildingBubble, MovePicksTheBuildingUpAndItsPanelConfirmsTheNewPlaceOrPutsItBack) {
    const struct {
        const char* name;
        const char* button;
        bool moves;
    } cases[] = {{"confirmed", "Buttons/Confirm", true}, {"cancelled", "Buttons/Cancel", false}};
    const engine::Vector3 free{-3.f, 0.f, -7.f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camp camp(Player(3));
        const engine::Vector3 before = camp.bench->transform().position();
        camp.stage->OnBuildingSelected(camp.bench);
        camp.stage->OnBuildingMovePressed(camp.bench);
        camp.world.Step(3);
        auto* panel = dynamic_cast<BuildingProcessPopup*>(camp.bench->BuildingProcessPopup());
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(camp.Part(*panel, "Bar").activeSelf()) << "a move shows no progress";
        IPlaceableObject* ghost = camp.stage->GetStage3d()->GetBuildingSystem()->ObjectToPlace();
        ASSERT_NE(ghost, nullptr);
        // The drag starts at the building's own place and goes to a free one in a single step.
        // Without a change of place the confirmed and cancelled cases would look alike.
        ghost->OnStartDrag(before);
        ghost->OnDrag(free);
        camp.world.Step(3);
        ASSERT_TRUE(ghost->CanBePlaced());
        camp.Part(*panel, c.button).GetComponent<engine::Button>()->onClick.Invoke();
        camp.world.Step(3);
        const engine::Vector3 now = camp.bench->transform().position();
        // Compares x and z, the ground plane, with no tolerance; a cancelled move must bring back
        // the exact old values.
        EXPECT_EQ(now.x != before.x || now.z != before.z, c.moves);
        EXPECT_EQ(camp.bench->BuildingProcessPopup(), nullptr) << "the panel goes with the move";
        const BuildingData* record = nullptr;
        // The player's record is checked apart from the view, since a move that only shifted the
        // object in the scene would be lost on the next load.
        for (const BuildingData* b : camp.player->Buildings()) {
            if (b->Id() == "camp-workbench") record = b;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->Pos().x, c.moves ? now.x : before.x);
        EXPECT_EQ(record->Pos().z, c.moves ? now.z : before.z);
    }
}

TEST(SingleCraftBubble, ATapReportsTheOneRecipeLeavesTheCameraAloneAndGoesWithTheSelection) {
    Camp camp(Player(3));
    auto* campfire = camp.Object("Stage3DRoot/Location_3d/Camp/Buildings/Building_Campfire")->GetComponent<BuildingView>();
    ASSERT_NE(campfire, nullptr);
    // The bubble comes with the selection alone; there is no craft button to press as on the
    // workbench. Null means it did not open.
    const auto open = [&] {
        camp.stage->OnBuildingSelected(campfire);
        camp.world.Step();
        return camp.world.scene().FindFirst<SingleCraftBuildingInteractionPopup>();
    };
    SingleCraftBuildingInteractionPopup* bubble = open();
    ASSERT_NE(bubble, nullptr);
    // Its bubble shows the campfire's icon and its name, as every building's does.
    engine::Transform* icon = bubble->transform().Find("Bubble/TopPart/Button/Icon");
    engine::Transform* name = bubble->transform().Find("Bubble/TopPart/NamePlate/Name");
    ASSERT_TRUE(icon && name);
    EXPECT_EQ(icon->GetComponent<engine::Image>()->sprite(), "Icons/Buildings/campfire");
    EXPECT_TRUE(icon->GetComponent<engine::Image>()->enabled());
    EXPECT_NE(name->GetComponent<engine::Text>()->text().find("Campfire"), std::string::npos);
    EXPECT_TRUE(camp.rig->CanZoom);
    EXPECT_EQ(camp.rig->SavedPlacesCount(), 0u);
    ASSERT_NE(bubble->Recipe(), nullptr);
    EXPECT_EQ(bubble->Recipe()->Id(), "id-recipe-food-stew1");

    // Nothing in the stock for the stew: the hint, no order, and the bubble is gone.
    bubble->OnClicked();
    camp.world.Step();
    EXPECT_TRUE(camp.player->Orders().empty());
    EXPECT_NE(camp.world.scene().FindFirst<HintPopup>(), nullptr);
    EXPECT_EQ(camp.world.scene().FindFirst<SingleCraftBuildingInteractionPopup>(), nullptr);

    // Opened again, it goes when the selection is dropped.
    camp.uiSystem->CloseAllOpenedPopups();
    ASSERT_NE(open(), nullptr);
    // The selector's event is raised directly through its base class, so no tap on empty ground
    // has to be aimed.
    static_cast<ObjectSelectorBase*>(camp.stage->GetObjectSelectorLocation())->OnDeselectedSelection.Invoke();
    camp.world.Step();
    EXPECT_EQ(camp.world.scene().FindFirst<SingleCraftBuildingInteractionPopup>(), nullptr);
}

// A tap reaches the storage where the player sees it, its walls and its roof, and not just above
// the roof's ridge, where a branch or a tree behind it may stand.
TEST(BuildingBubble, TheStorageTakesTapsOnItsShapeAndNotAboveItsRoof) {
    const struct {
        const char* name;
        engine::Vector3 above;  // from the storage's foot
        bool opens;
    } cases[] = {{"on the wall", {0.f, 0.8f, -1.4f}, true},
                 {"on the roof", {0.f, 2.6f, 0.f}, true},
                 {"well above the ridge", {0.f, 4.2f, 0.f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camp camp;
        engine::GameObject* storage = camp.Object(std::string(uitest::kCamp) + "/Buildings/Building_Storage");
        ASSERT_NE(storage, nullptr);
        // The offset is added in the world and then projected, so the tap lands where the camera
        // shows that point of the storage. 0.8 up and 1.4 towards negative z lies on the wall, 2.6
        // up on the roof, and 4.2 up above it.
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(storage->transform().position() + c.above);
        camp.Tap(engine::Vector2{p.x, p.y});
        camp.world.Step(3);
        auto* bubble = camp.world.scene().FindFirst<BuildingInteractionPopup>();
        // A bubble of another building does not count as opened. Both sides are compared as
        // IBuilding pointers, since the view's own address can differ from that of its interface
        // part.
        const bool opened = bubble && bubble->MyBuilding() == static_cast<IBuilding*>(storage->GetComponent<BuildingView>());
        EXPECT_EQ(opened, c.opens);
    }
}

// A screen-edge pointer draws under a popup's shade: opened over it, the storage popup's shade
// comes later in the drawing (and first in hit testing) than the pointer's arrow.
TEST(StoragePopup, ItsShadeCoversTheScreenEdgePointers) {
    StorageCamp camp;
    auto* pointers = camp.world.scene().FindFirst<ScreenPointerController>();
    ASSERT_NE(pointers, nullptr);
    engine::GameObject& far = camp.world.Create("Far");
    // Far outside the camera's view, so that the pointer shows its arrow at the screen edge.
    far.transform().SetPosition({200.f, 0.f, 200.f});
    ScreenPointer* pointer = pointers->ShowScreenPointer(far.transform());
    ASSERT_NE(pointer, nullptr);
    StoragePopup* popup = camp.Open();
    ASSERT_NE(popup, nullptr);
    camp.world.StepSeconds(0.5);
    // Needed before the list is read: an arrow that is not at the edge may not be drawn and would
    // give -1 below.
    ASSERT_TRUE(pointer->IsOffscreen());
    const engine::WorldToScreenFunction project = engine::MainCameraWorldToScreen();
    const std::vector<engine::UIDrawItem> drawn = engine::BuildUIDrawList(camp.world.scene(), &project);
    // Gives an object's position in the drawing order, or -1 when it is not drawn; the two checks
    // that follow keep a -1 from passing as drawn early.
    auto at = [&](const engine::GameObject& object) {
        for (size_t i = 0; i < drawn.size(); ++i) {
            if (&drawn[i].graphic->gameObject() == &object) return static_cast<long>(i);
        }
        return -1L;
    };
    const long arrow = at(pointer->gameObject().transform().Find("Arrow")->gameObject());
    const long shade = at(camp.Part(*popup, "Shade"));
    ASSERT_GE(arrow, 0);
    ASSERT_GE(shade, 0);
    // Later items are painted over earlier ones, so the shade's higher index means that it covers
    // the arrow.
    EXPECT_LT(arrow, shade);
}
