// The welcome-back popup in the shipped game: one line per order that finished while the game
// was closed, in that order, each with its icon and what it brought.
#include "LogCapture.h"
#include "ShippedCamp.h"
#include "core/Constants.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CraftRecipe.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/BuildingData.h"
#include "engine/ui/Image.h"
#include "orders/Order2Building.h"
#include "orders/Order2Crafting.h"
#include "tests/orders/OrderFixture.h"
#include "ui/RewardItemView.h"
#include "ui/camp/PlayerReturnPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// A mining order as the offline replay leaves it: its icon and the items it took.
struct MiningOrder : ordertest::TestOrder {
    // The order is never run, so its two positions stay empty. The constructor puts in place what
    // the popup reads: the type, the icon and the items taken, given as the second list of
    // SetItems.
    MiningOrder(IOrderData* data, std::string icon, std::vector<ItemPtr> taken) : TestOrder(data, {}, {}) {
        _orderType = Order2Type::Mining;
        iconPath = std::move(icon);
        SetItems({}, std::move(taken));
    }
};

// An upgrade of the building with that id.
struct UpgradeOrder : Order2BuildingUpgrade {
    // Only the id is set, with no building behind it, so the popup has to look the building up in
    // the profile by that id.
    UpgradeOrder(IOrderData* data, std::string id) : Order2BuildingUpgrade(data) { buildingId = std::move(id); }
};

// A workbench standing in the camp.
class Bench : public engine::Component, public IBuilding, public ICraftBuildingView {
public:
    // The getters hand out the public fields below, because a component is first added to its
    // object and then filled in by the test.
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return path; }
    bool IsEnabledToMove() const override { return true; }
    // The same id as Id(), so the view a crafting order points to and the building's record in the
    // profile go by one name.
    const std::string& BuildingViewId() const override { return id; }
    engine::Transform* BuildingTransform() const override { return &transform(); }
    engine::Transform* CraftPoint() const override { return &transform(); }

    std::string id, path;
    // The icon and the recipes expected in the first test are those of this level.
    int level = 1;
    const game::BuildingProfile* profile = nullptr;
};

struct ReturningCamp : ShippedCamp {
    // The data the orders are built on, apart from the game's own player, who holds the building
    // records. Tests declare their orders after the camp, so the orders are destroyed first and
    // never outlive this data.
    ordertest::Camp orderData;
    const BuildingProfile* workbench = nullptr;

    ReturningCamp() {
        // The pointer stays null if the shipped data has no workbench, which the first test
        // asserts before it uses the profile.
        for (const BuildingProfile* p : gameData->Buildings()) {
            if (p->Id() == "id-building-workbench") workbench = p;
        }
    }
    // A workbench in the scene; with a record in the profile when `recorded`.
    Bench& StandingBench(const std::string& id, bool recorded) {
        Bench* bench = world.Create(id, Object(uitest::kCamp)).AddComponent<Bench>();
        // The id and the profile have to be set before the record is made, since BuildingData is
        // built from the bench.
        bench->id = id;
        bench->profile = workbench;
        if (recorded) player->AddCreatedBuilding(std::make_shared<BuildingData>(bench, BuildingViewMode::Normal));
        return *bench;
    }
    // Passing null gives an order with no building at all. The order is set up but not started;
    // the caller owns it and must keep it while the popup is open.
    std::unique_ptr<Order2Crafting> Crafting(const ICraftBuildingView* at) {
        auto order = std::make_unique<Order2Crafting>(&orderData);
        order->Setup(at, gameData->GetCraftRecipe("id-recipe-tool-axe1"), {});
        return order;
    }
    // The parameter turns each order into an IOrder2 pointer before it goes into the arguments,
    // one argument per order in the order given. The popup gets plain pointers, so the orders stay
    // with the caller.
    PlayerReturnPopup* Open(std::vector<IOrder2*> orders) {
        PopupArgs args;
        for (IOrder2* o : orders) args.emplace_back(o);
        auto* popup = uiSystem->OpenPopup<PlayerReturnPopup>(Constants::PLAYER_RETURN_POPUP, args);
        EXPECT_NE(popup, nullptr);
        return popup;
    }
};

struct Line {
    std::string icon;                 // "" when it shows none
    std::vector<std::string> cells;   // "<icon> <count>"
};

// Reads the lines back from the popup's own views, in the order they are found under it, so the
// tests compare what is shown and not the orders that went in.
std::vector<Line> LinesOf(PlayerReturnPopup& popup) {
    std::vector<Line> lines;
    for (auto* view : popup.gameObject().GetComponentsInChildren<PlayerReturnCompleteOrderView>(false)) {
        Line line;
        auto* icon = view->transform().Find("OrderIcon")->gameObject().GetComponent<engine::Image>();
        // A switched-off image may still have a sprite, so its name is only taken while the image
        // is enabled.
        if (icon->enabled()) line.icon = icon->sprite();
        for (auto* cell : view->gameObject().GetComponentsInChildren<RewardItemView>(false)) {
            // The "x" belongs to the count's text, so a stack of three wood reads
            // "Icons/Items/wood1 x3".
            line.cells.push_back(cell->transform().Find("Icon")->gameObject().GetComponent<engine::Image>()->sprite() + " " +
                                 cell->transform().Find("Count")->gameObject().GetComponent<engine::Text>()->text());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

TEST(PlayerReturn, EachFinishedOrderHasALineInTheOrderTheyFinished) {
    ReturningCamp camp;
    ASSERT_NE(camp.workbench, nullptr);
    Bench& bench = camp.StandingBench("b-workbench-1", true);
    MiningOrder mining(&camp.orderData, "Icons/Items/wood1", {camp.Stack("id-item-wood1", 3), camp.Stack("id-item-fibre1", 1)});
    auto crafting = camp.Crafting(&bench);
    // The id must be the one the bench was recorded under above, or this order would be left out
    // of the popup.
    UpgradeOrder upgrade(&camp.orderData, "b-workbench-1");

    PlayerReturnPopup* popup = camp.Open({&mining, crafting.get(), &upgrade});
    ASSERT_NE(popup, nullptr);
    camp.world.Step();
    const std::vector<Line> lines = LinesOf(*popup);
    ASSERT_EQ(lines.size(), 3u);

    // A mining order has no building, so the line shows the icon path the order itself carries.
    EXPECT_EQ(lines[0].icon, "Icons/Items/wood1");
    EXPECT_EQ(lines[0].cells, (std::vector<std::string>{"Icons/Items/wood1 x3", "Icons/Items/fibre1 x1"}));

    // A crafting order shows its building's order icon at the building's level, and what it made.
    EXPECT_EQ(lines[1].icon, "Icons/Buildings/workbench-2-order");
    EXPECT_EQ(lines[1].cells, (std::vector<std::string>{"Icons/Items/tool-axe1 x1"}));

    // An upgrade shows what the building now offers: a result of each recipe of its level, then
    // of each level below.
    EXPECT_EQ(lines[2].icon, "Icons/Buildings/workbench-2-order");
    // The number of cells comes from the game data, so it follows a change to the recipes. Only
    // the first and the last cell are named, which is enough to pin the order of the levels.
    const size_t offered = camp.workbench->GetCraftRecipesForBuildingLevel(1, false).size();
    ASSERT_EQ(lines[2].cells.size(), offered);
    EXPECT_EQ(lines[2].cells.front(), "Icons/Items/tool-bucket x1") << "the new level's recipes come first";
    EXPECT_EQ(lines[2].cells.back(), "Icons/Items/tool-spear1 x1");
}

TEST(PlayerReturn, AnOrderWhoseBuildingCannotBeFoundShowsWhatItCanOrIsLeftOut) {
    ReturningCamp camp;
    Bench& unrecorded = camp.StandingBench("b-workbench-new", false);
    // The order reaches this bench through its view pointer although the profile has no record of
    // it, so the line falls back to the plain icon of the building's kind.
    auto inScene = camp.Crafting(&unrecorded);
    auto nowhere = camp.Crafting(nullptr);
    UpgradeOrder unknown(&camp.orderData, "b-torn-down");
    UpgradeOrder unnamed(&camp.orderData, "");

    // Both errors are announced before the popup opens, because it looks for the buildings while
    // it makes its lines. An empty id is reported like an unknown one.
    testsupport::LogCapture::ExpectError("names no building the profile has: 'b-torn-down'");
    testsupport::LogCapture::ExpectError("names no building the profile has: ''");
    // The two upgrades stand between and after the good orders, so leaving one out must not stop
    // the lines that follow: the second line belongs to the third order.
    PlayerReturnPopup* popup = camp.Open({inScene.get(), &unknown, nowhere.get(), &unnamed});
    ASSERT_NE(popup, nullptr);
    camp.world.Step();
    const std::vector<Line> lines = LinesOf(*popup);
    ASSERT_EQ(lines.size(), 2u) << "the upgrades of buildings the profile lacks are left out";
    EXPECT_EQ(lines[0].icon, "Icons/Buildings/workbench") << "a building only in the scene: its kind's icon";
    EXPECT_EQ(lines[0].cells, (std::vector<std::string>{"Icons/Items/tool-axe1 x1"}));
    EXPECT_EQ(lines[1].icon, "") << "no building at all: no icon";
    // The missing building only costs the line its icon; what was made comes from the recipe and
    // is still listed.
    EXPECT_EQ(lines[1].cells, (std::vector<std::string>{"Icons/Items/tool-axe1 x1"}));
}

TEST(PlayerReturn, ItClosesFromItsButtonsAndTheBackKey) {
    for (const char* how : {"Window/OkButton", "Window/CloseButton", "Shade", "back key"}) {
        SCOPED_TRACE(how);
        // Each way of closing gets a game of its own, since the popup is gone after the first.
        ReturningCamp camp;
        MiningOrder mining(&camp.orderData, "Icons/Items/wood1", {camp.Stack("id-item-wood1", 3)});
        PlayerReturnPopup* popup = camp.Open({&mining});
        ASSERT_NE(popup, nullptr);
        // A reference that turns false once the object is destroyed, so the last check tells a
        // closed popup from one that is merely hidden. The plain pointer must not be used after
        // the close.
        engine::Ref<engine::GameObject> object(&popup->gameObject());
        camp.world.Step(2);
        if (std::string(how) == "back key") {
            auto& input = camp.world.engine().GetSystem<engine::InputSystem>();
            // The press and the release are given a frame each, so the game sees the key go down
            // and come up again.
            input.Inject(engine::InputEvent::KeyDown(engine::KeyCode::Escape));
            camp.world.Step();
            input.Inject(engine::InputEvent::KeyUp(engine::KeyCode::Escape));
            camp.world.Step();
        } else {
            engine::Transform* part = popup->transform().Find(how);
            ASSERT_NE(part, nullptr);
            // The backdrop takes a tap beside the window.
            camp.Tap(std::string(how) == "Shade" ? engine::Vector2{8.f, 8.f} : camp.ScreenRectOf(part->gameObject()).center());
        }
        camp.world.Step();
        EXPECT_FALSE(object);
    }
}
