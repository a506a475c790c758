/*
 * Drives construction and upgrade orders against a small fake scene and checks what they take from
 * storage, report to the camp and show on the building. Build wires the pieces together: making an
 * order takes its price, the tent's level rows supply tool and time, and TentView and the camp
 * write calls to text logs that the tests compare. With an actor bound, the order is stepped in 1
 * s updates, first through the walk, then the work. The last tests save an order midway, load it
 * into a new object and attach a building view before running it out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LogCapture.h"
#include "OrderFixture.h"
#include "TestWorld.h"
#include "data/items/BuildingProfile.h"
#include "data/orders/IOrderTargets.h"
#include "data/records/CastleDataProfile.h"
#include "data/records/IRecordProfiles.h"
#include "data/records/ShopDataProfile.h"
#include "engine/scene/Transform.h"
#include "orders/Order2Building.h"
#include "orders/Order2Scheduler.h"

using namespace game;
using ordertest::Camp;
using testsupport::LogCapture;

namespace {

// Knows one building at most, found by its id; characters and other building ids come back as
// null.
struct Tables : IRecordProfiles {
    const BuildingProfile* tent = nullptr;
    game::CastleDataProfile castle;
    game::ShopDataProfile shop;
    const CharacterProfile* GetCharacter(std::string_view) const override { return nullptr; }
    const BuildingProfile* GetBuilding(std::string_view id) const override { return tent && tent->Id() == id ? tent : nullptr; }
    const game::CastleDataProfile& CastleDataProfile() const override { return castle; }
    const game::ShopDataProfile& ShopDataProfile() const override { return shop; }
};

// A building in the camp that remembers the looks it was asked to take.
struct TentView : IBuildingOrderView {
    std::string id = "id-building-tent-1";
    std::string popup;
    int level = 0;
    const game::BuildingProfile* profile = nullptr;
    engine::Transform* node = nullptr;
    engine::Transform* point = nullptr;
    std::vector<std::string> looks;

    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return *node; }
    const std::string& BuildingPopupPath() const override { return popup; }
    bool IsEnabledToMove() const override { return true; }
    engine::Transform* BuildingTransform() const override { return node; }
    engine::Transform* BuildPoint() const override { return point; }
    void SetBuilt(bool isBuilt) override { looks.push_back(isBuilt ? "built" : "unbuilt"); }
    void SetBuildingProcessView(bool inProcess, bool withEffects) override {
        looks.push_back(std::string("process ") + (inProcess ? "on" : "off") + (withEffects ? " effects" : ""));
    }
    void ClearNearSmallResources(int, int) override { looks.push_back("cleared"); }
    // Also takes over the new level, so later reads of Level() see it. The id is logged only when
    // it is not empty, which shows whether the order passed one.
    void Setup(int bLevel, bool isBuilt, const std::string& bId) override {
        looks.push_back("level " + std::to_string(bLevel) + (isBuilt ? " built" : "") + (bId.empty() ? "" : " " + bId));
        level = bLevel;
    }
    void DestroyAfter(float seconds) override { looks.push_back("destroy " + std::to_string(static_cast<int>(seconds * 10))); }
};

// Hands out the view the test put in made, or null when none was set, and logs each request as
// profile id and level, so a test can also prove that nothing was asked for.
struct Maker : IBuildingViewMaker {
    TentView* made = nullptr;
    std::vector<std::string> asked;
    IBuildingOrderView* CreateBuildingForOrder(const BuildingProfile* profile, int level) override {
        asked.push_back((profile ? profile->Id() : std::string("none")) + " " + std::to_string(level));
        return made;
    }
};

// A tent at (10, 0, 5) turned by 90 degrees, its build point at (8, 0, 5). Row 0 needs a hammer
// (20 s, wear 4), row 1 an axe (30 s, wear 6). The price is 3 wood of the 5 in storage.
struct Build {
    testsupport::TestWorld world;
    // Members are built in the order they are declared: camp has to come before the references and
    // the actor that draw on it, and ch before actor. Camp and view keep pointers to other
    // members, so a Build must not be copied or moved.
    Camp camp;
    Tables tables;
    BuildingProfile tent;
    ItemProfile& wood = camp.Resource("id-item-wood");
    EquipmentItemProfile& hammer = camp.Tool("id-item-hammer", EquipmentType::Hammer);
    EquipmentItemProfile& axe = camp.Tool("id-item-axe", EquipmentType::Axe);
    CharacterData& ch = camp.Character("id-character-a");
    Order2ActorInBackground actor{&ch, &camp.inventory};
    TentView view;

    Build() {
        tent.SetId("id-building-tent");
        BuildingProfile::BuildingLevel row0, row1;
        row0.SetBuildingTime(20);
        row0.SetRequiredEquipment(EquipmentType::Hammer);
        row0.SetToolDamage(4);
        row1.SetBuildingTime(30);
        row1.SetRequiredEquipment(EquipmentType::Axe);
        row1.SetToolDamage(6);
        tent.SetBuildingLevels({row0, row1});
        tables.tent = &tent;
        camp.recordProfiles = &tables;
        MakeView(view, {10.f, 0.f, 5.f});
        camp.inventory.DefaultStorage()->AddToStack(camp.Stack(wood, 5), true);
    }
    void MakeView(TentView& v, engine::Vector3 pos) {
        auto& b = world.Create("Tent");
        b.transform().SetPosition(pos);
        b.transform().SetEulerAngles({0.f, 90.f, 0.f});
        // The point is a child of the tent, placed once the tent has been moved and turned, so it
        // ends up 2 units along -x. It follows later moves: a tent taken from the origin to (10,
        // 0, 5) brings it to (8, 0, 5).
        auto& p = world.Create("BuildPoint", &b);
        p.transform().SetPosition(pos + engine::Vector3(-2.f, 0.f, 0.f));
        v.profile = &tent;
        v.node = &b.transform();
        v.point = &p.transform();
    }
    // Returns an order without an actor whose price is already taken: OnStartActions removes 3 of
    // the 5 wood, leaving 2. It must follow Setup, which names the items. The order refers to the
    // camp and the view, so the Build has to outlive it.
    std::unique_ptr<Order2Building> NewOrder(bool upgrade) {
        std::unique_ptr<Order2Building> order;
        if (upgrade) order = std::make_unique<Order2BuildingUpgrade>(&camp);
        else order = std::make_unique<Order2Building>(&camp);
        order->Setup(&view, {camp.Stack(wood, 3)});
        order->OnStartActions();
        return order;
    }
    bool Called(const std::string& call) const { return std::find(camp.calls.begin(), camp.calls.end(), call) != camp.calls.end(); }
    bool Looked(const TentView& v, const std::string& look) const { return std::find(v.looks.begin(), v.looks.end(), look) != v.looks.end(); }
    // Past the walk and a second into the work.
    static void ToWork(Order2Base& order) {
        // The cap keeps a stuck order from hanging the test. The straight walk from the origin to
        // (8, 0, 5) is 9.43 units, about 3.8 s at 2.47 a second. An order sent back to waiting has
        // index -1 and uses up the cap.
        for (int i = 0; i < 100 && order.StageIndex() < 1; ++i) order.Update(1.f);
        order.Update(1.f);
    }
    // Stops as soon as the order leaves InAction, be it completed or sent back for a missing tool,
    // so the state still has to be checked. The 200 steps leave ample room for the 30 s job.
    static void RunOut(Order2Base& order) {
        for (int i = 0; i < 200 && order.State() == Order2State::InAction; ++i) order.Update(1.f);
    }
};

struct KindCase {
    bool upgrade;
    EquipmentType tool;
    // A function rather than a reference, because the table exists before any Build does and each
    // case makes its own.
    EquipmentItemProfile& (*toolOf)(Build&);
    int toolDamage;
    float buildingTime;
    const char* completion;
    const char* title;
};

const KindCase kKinds[] = {
    {false, EquipmentType::Hammer, [](Build& b) -> EquipmentItemProfile& { return b.hammer; }, 4, 20.f, "built id-building-tent-1 0",
     "text-id-order-type-building"},
    {true, EquipmentType::Axe, [](Build& b) -> EquipmentItemProfile& { return b.axe; }, 6, 30.f, "upgraded id-building-tent-1 0",
     "text-id-order-type-upgrading"},
};

} // namespace

// Both kinds start on a level 0 tent: a new building reads row 0, an upgrade the row after the
// current level.
TEST(Order2Building, EachKindWorksFromItsLevelRowAndRecordsTheBuildingWhenDone) {
    for (const KindCase& k : kKinds) {
        SCOPED_TRACE(k.title);
        Build s;
        auto order = s.NewOrder(k.upgrade);
        EXPECT_EQ(order->State(), Order2State::WaitingActor);
        EXPECT_EQ(order->OrderType(), k.upgrade ? Order2Type::UpgradeBuilding : Order2Type::Building);
        EXPECT_EQ(order->OrderTypeProcessTitleTextId(), k.title);
        EXPECT_EQ(order->RequiredEquipment(), k.tool);
        EXPECT_FLOAT_EQ(order->ToolDamage(), static_cast<float>(k.toolDamage));
        EXPECT_EQ(order->ContactTr(), s.view.point);
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);

        // Without the row's tool the character cannot begin, and the price stays taken.
        order->SetActor(&s.actor);
        Build::RunOut(*order);
        EXPECT_EQ(order->State(), Order2State::WaitingActor);
        EXPECT_EQ(s.actor.StatusActor(), Order2ActorStatus::NoTool);

        s.camp.Wear(s.ch, k.toolOf(s));
        order->SetActor(&s.actor);
        EXPECT_FLOAT_EQ(order->Stages()[1]->TotalActionTime(), s.actor.GetBuildingTime(k.buildingTime));
        Build::RunOut(*order);
        EXPECT_EQ(order->State(), Order2State::Completed);
        const std::string slot = std::to_string(static_cast<int>(k.tool));
        const std::string wear = std::to_string(static_cast<int>(s.actor.GetToolDamage(static_cast<float>(k.toolDamage))));
        EXPECT_TRUE(s.Called("tool id-character-a " + slot + " " + wear));
        // The camp is told of glove wear even though the character wears only the hammer or the
        // axe.
        EXPECT_TRUE(s.Called("tool id-character-a 9 " + wear));   // the gloves
        EXPECT_TRUE(s.Called(k.completion));
        EXPECT_TRUE(s.Looked(s.view, "built"));
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 2);
    }
}

TEST(Order2Building, CancellingGivesThePriceBackAndTakesDownANewBuildingButKeepsAnUpgradedOne) {
    {
        Build s;
        auto order = s.NewOrder(false);
        order->CancelNow();
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 5);
        // The whole log is compared: the new tent is only told to go after 0.3 s. The order drops
        // its target as well, so it keeps no pointer to a view about to be destroyed.
        EXPECT_EQ(s.view.looks, std::vector<std::string>{"destroy 3"});
        EXPECT_EQ(order->TargetView(), nullptr);
    }
    {
        Build s;
        s.view.level = 0;
        auto order = s.NewOrder(true);
        order->CancelNow();
        EXPECT_EQ(s.camp.inventory.GetItemAmount("id-item-wood"), 5);
        // The upgraded tent is set back to its old level as built, with no id passed, and remains
        // the order's target.
        EXPECT_EQ(s.view.looks, std::vector<std::string>{"level 0 built"});
        EXPECT_EQ(order->TargetView(), s.view.node);
    }
}

TEST(Order2Building, AfterAPauseTheBuildingShowsItsWorkAgainAndTheBuilderStandsAtIt) {
    Build s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder(false);
    order->SetActor(&s.actor);
    Build::ToWork(*order);
    // Moved off so that only the order can have put the actor back at the build point.
    s.actor.SetPosition({0.f, 0.f, 0.f});
    order->ResetOrCompleteAfterPause(30.f);
    EXPECT_EQ(s.view.looks, (std::vector<std::string>{"cleared", "process on effects"}));
    EXPECT_EQ(s.actor.Position(), engine::Vector3(8.f, 0.f, 5.f));
}

TEST(Order2Building, AnUpgradePastTheLastLevelNeedsNoToolInsteadOfReadingPastTheTable) {
    Build s;
    // The tent has rows 0 and 1, so level 1 is the last and the upgrade asks for row 2.
    s.view.level = 1;
    LogCapture::ExpectError("Building id-building-tent has no level 2");
    auto order = s.NewOrder(true);
    EXPECT_TRUE(LogCapture::Contains("Building id-building-tent has no level 2"));
    EXPECT_EQ(order->RequiredEquipment(), EquipmentType::Nothing);
    EXPECT_FLOAT_EQ(order->ToolDamage(), 0.f);
}

TEST(Order2Building, ANewBuildingComesBackFromItsRecordAndIsPutUpAgainWhereItStood) {
    Build s;
    s.camp.Wear(s.ch, s.hammer);
    auto order = s.NewOrder(false);
    order->SetActor(&s.actor);
    Build::ToWork(*order);
    ASSERT_EQ(order->StageIndex(), 1);
    ServerPlayerOrder2 record = order->Serialize();
    EXPECT_EQ(record.Class, RecordClassNames::Order2Building);
    EXPECT_EQ(FindParam(record.Parameters, "building_type_id"), "id-building-tent");
    EXPECT_EQ(FindParam(record.Parameters, "building_pos"), "(10.000, 0.000, 5.000)");
    EXPECT_EQ(FindParam(record.Stages[1].Parameters, "req_equipment"), "3");

    // A new actor for the same character, as after a restart; the record is matched to it by
    // character id.
    Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
    IOrder2Actor* actors[] = {&fresh};
    std::unique_ptr<Order2Base> loaded = Order2Scheduler::CreateOrderFromClass(record.Class);
    auto* back = dynamic_cast<Order2Building*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Deserialize(record, &s.camp, actors));
    // Must hold before a view is attached: the order has to keep the saved place and level by
    // itself, or saving again early would lose them.
    EXPECT_EQ(back->Serialize(), record);
    ASSERT_NE(back->Data(), nullptr);
    EXPECT_EQ(back->Data()->Profile(), &s.tent);
    EXPECT_TRUE(back->Data()->IsMovable());

    // The scene has lost the half-built tent: it is made again at the saved place.
    TentView remade;
    s.MakeView(remade, {0.f, 0.f, 0.f});
    Maker maker;
    maker.made = &remade;
    // Null means the scene has no such building, so the order turns to the maker for a tent at
    // level 0.
    back->RestoreBuilding(nullptr, &maker);
    EXPECT_EQ(maker.asked, std::vector<std::string>{"id-building-tent 0"});
    EXPECT_EQ(remade.node->position(), engine::Vector3(10.f, 0.f, 5.f));
    EXPECT_NEAR(remade.node->eulerAngles().y, 90.f, 0.01f);
    // It takes the id its order (and the building's record, once built) knows it by.
    EXPECT_EQ(remade.looks, (std::vector<std::string>{"level 0 id-building-tent-1", "process on", "cleared"}));
    EXPECT_EQ(fresh.Position(), engine::Vector3(8.f, 0.f, 5.f));   // the saved build point
    Build::RunOut(*back);
    EXPECT_EQ(back->State(), Order2State::Completed);
    EXPECT_TRUE(s.Looked(remade, "built"));
}

TEST(Order2Building, AnUpgradeComesBackFromItsRecordAndWithoutItsBuildingKeepsNone) {
    Build s;
    s.camp.Wear(s.ch, s.axe);
    auto order = s.NewOrder(true);
    order->SetActor(&s.actor);
    Build::ToWork(*order);
    ASSERT_EQ(order->StageIndex(), 1);
    ServerPlayerOrder2 record = order->Serialize();
    EXPECT_EQ(record.Class, RecordClassNames::Order2BuildingUpgrade);
    EXPECT_EQ(record.Stages[1].Class, RecordClassNames::Order2StageBuildingUpgrade);

    Order2ActorInBackground fresh(&s.ch, &s.camp.inventory);
    IOrder2Actor* actors[] = {&fresh};
    std::unique_ptr<Order2Base> loaded = Order2Scheduler::CreateOrderFromClass(record.Class);
    auto* back = dynamic_cast<Order2BuildingUpgrade*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->Deserialize(record, &s.camp, actors));
    EXPECT_EQ(back->Serialize(), record);
    EXPECT_EQ(back->OrderType(), Order2Type::UpgradeBuilding);

    Maker maker;
    {
        LogCapture::ExpectError("Cannot find building. Id: id-building-tent-1");
        // The maker is offered here too, yet an upgrade does not use it: its building should exist
        // already, so the absence is logged and the target stays null.
        back->RestoreBuilding(nullptr, &maker);
        EXPECT_TRUE(LogCapture::Contains("Cannot find building. Id: id-building-tent-1"));
    }
    EXPECT_TRUE(maker.asked.empty());
    EXPECT_EQ(back->TargetView(), nullptr);
    // The building can still be attached later, and the work then runs to its end.
    back->RestoreBuilding(&s.view);
    EXPECT_EQ(back->TargetView(), s.view.node);
    Build::RunOut(*back);
    EXPECT_TRUE(s.Called("upgraded id-building-tent-1 0"));
}
