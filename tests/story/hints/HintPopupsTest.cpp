// The hint popups that name what is missing: which thing they name, its price, and what buying it
// does to the coins, the storage and the caller.
#include <optional>
#include <utility>

#include "HintsFixture.h"
#include "core/popups/HintPopup.h"
#include "core/popups/IStoragePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/items/EquipmentItemProfile.h"
#include "data/items/GameData.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/GDM_PvP.h"
#include "data/camp/IBuilding.h"

using namespace game;
using namespace hintstest;

namespace {

constexpr const char* kWood = "id-item-wood";
constexpr const char* kRope = "id-item-rope";
constexpr const char* kSword = "id-battle-sword-1";

// The camp's storage building, and its popup as the full-storage way opens it.
class StorageBuilding : public engine::Component, public IBuilding {
public:
    const std::string& Id() const override { return id; }
    int Level() const override { return 0; }
    const game::BuildingProfile* BuildingProfile() const override { return nullptr; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return popupPath; }
    bool IsEnabledToMove() const override { return false; }
    std::string id = "storage-1";
    std::string popupPath;
};

class StorageScreen : public BasePopup, public IStoragePopup {
public:
    void HighlightFirstLockedSlot() override {}
    void ScrollToEnd() override { ++scrolledToEnd; }
    int scrolledToEnd = 0;
};

// A new profile over a small design data: wood (gathered, 10 coins), rope (crafted, 7 coins),
// two axes of levels 2 and 1 (30 and 20 coins) and a sword (40 coins). Every storage slot holds
// one piece.
class HintPopups : public Hints {
public:
    HintPopups() {
        WriteTemplate("UI/Popups/HintPopup", R"({"rect": {"anchors": "stretch"}, "components": {"HintPopup": {}}})");
        WriteTemplate("UI/Popups/InfoPopup", R"({"rect": {}, "components": {"InfoPopup": {}}})");
        GameDataTables tables;
        auto add = [&](std::unique_ptr<ItemProfile> p, const char* id, int price, bool craftable) {
            p->SetId(id);
            p->SetCraftNowPrice(price);
            p->SetIsCraftable(craftable);
            p->SetMaxAmountInSlot(1);
            tables.items.push_back(std::move(p));
        };
        add(std::make_unique<ItemProfile>(), kWood, 10, false);
        add(std::make_unique<ItemProfile>(), kRope, 7, true);
        for (auto [id, level, price] : {std::tuple{"id-item-axe-2", 2, 30}, std::tuple{"id-item-axe-1", 1, 20}}) {
            auto axe = std::make_unique<EquipmentItemProfile>(ItemType::Tool);
            axe->SetEquipmentType(EquipmentType::Axe);
            axe->SetLevel(level);
            axe->SetClass(std::string(RecordClassNames::ItemTool));
            add(std::move(axe), id, price, true);
        }
        auto sword = std::make_unique<BattleWeaponItemProfile>();
        sword->SetEquipmentType(EquipmentType::BattleWeapon1);
        sword->SetClass(std::string(RecordClassNames::ItemTool));
        add(std::move(sword), kSword, 40, true);
        auto storage = std::make_unique<BuildingProfile>();
        storage->SetId("id-building-storage");
        tables.buildings.push_back(std::move(storage));
        auto pvp = std::make_unique<GDM_PvP>();
        pvp->MaxCountScanOpponents = 3;
        tables.modules.push_back(std::move(pvp));
        // The shell has no texts: every label reads as not defined.
        testsupport::LogCapture::ExpectError("No instance of game::LocalizationManager");
        Find<GameData>().SetTables(std::move(tables));
        logic = &Find<shelltest::FakePlayerLogic>();
        logic->Inject();
        logic->PlayerLogic::ResetPlayerProfile();
        if (!Storage()) throw std::runtime_error("a new profile has no default storage");
    }

    game::Storage* Storage() { return logic->Inventory().DefaultStorage(); }
    const ItemProfile* Profile(const char* id) { return Find<GameData>().GetItemProfile(id); }
    ItemPtr Need(const char* id, int amount) { return std::make_shared<Item>(Profile(id), amount); }
    void Hold(const char* id, int amount) { ASSERT_TRUE(Storage()->AddToStack(Need(id, amount), true)); }
    void FillStorage() {
        while (Storage()->FreeSlots() > 0) Hold(kRope, 1);
    }
    int Held(const char* id) { return logic->Inventory().GetItemAmount(id); }
    int Coins() { return logic->Coins().Value(); }
    void SetCoins(int coins) { logic->AddCoins(coins - Coins()); }

    std::vector<HintPopup*> OpenHints() { return world.scene().FindAll<HintPopup>(false); }
    HintPopup& TheHint() {
        std::vector<HintPopup*> open = OpenHints();
        if (open.size() != 1) throw std::runtime_error("not exactly one hint popup is open");
        return *open.front();
    }
    size_t InfoPopups() { return world.scene().FindAll<InfoPopup>(false).size(); }

    // What a caller heard: nothing yet, or its (choice, success).
    IHintSystem::ChoiceCallback Record() {
        return [this](int choice, bool success) { heard = std::pair{choice, success}; };
    }

    shelltest::FakePlayerLogic* logic = nullptr;
    std::optional<std::pair<int, bool>> heard;
};

} // namespace

TEST_F(HintPopups, TheCraftableMissingResourceIsNamedFirstAndBuyingItAddsOnlyWhatIsMissing) {
    Hold(kWood, 1);
    SetCoins(100);
    // Needing 3 wood with 1 held and 2 rope with none: rope, craftable, comes first though listed second.
    hints->ShowNoResourcesHint({Need(kWood, 3), Need(kRope, 2)}, Record());
    world.Step();
    TheHint().OnBuyClick();
    EXPECT_EQ(Held(kRope), 2);
    EXPECT_EQ(Held(kWood), 1);
    EXPECT_EQ(Coins(), 100 - 2 * 7);
    EXPECT_EQ(heard, (std::pair{1, true}));

    // Then the wood: 2 of the 3 are missing, for 20 coins.
    heard.reset();
    hints->ShowNoResourcesHint({Need(kWood, 3), Need(kRope, 2)}, Record());
    world.Step();
    TheHint().OnBuyClick();
    EXPECT_EQ(Held(kWood), 3);
    EXPECT_EQ(Coins(), 100 - 14 - 20);
    EXPECT_EQ(heard, (std::pair{1, true}));
}

TEST_F(HintPopups, ANewNoResourceHintReplacesTheOpenOneAndNothingMissingOpensNothing) {
    hints->ShowNoResourcesHint({Need(kWood, 2)}, Record());
    world.Step();
    ASSERT_EQ(OpenHints().size(), 1u);
    hints->ShowNoResourcesHint({Need(kRope, 1)}, Record());
    world.Step();
    EXPECT_EQ(OpenHints().size(), 1u);

    // Everything held: the open hint goes and nothing takes its place.
    Hold(kWood, 2);
    hints->ShowNoResourcesHint({Need(kWood, 2)}, Record());
    world.Step();
    EXPECT_TRUE(OpenHints().empty());
    EXPECT_FALSE(heard);
}

TEST_F(HintPopups, TheActionButtonAnswersTheCallerWithoutSpending) {
    SetCoins(100);
    hints->ShowNoResourcesHint({Need(kWood, 2)}, Record());
    world.Step();
    TheHint().OnActionClick();
    EXPECT_EQ(heard, (std::pair{0, true}));
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Held(kWood), 0);
}

TEST_F(HintPopups, ShortOfCoinsEachHintAnswersItsOwnWayAndOnlyTheToolHintsSaySo) {
    // No shop ships in this scene: a short purchase is decided at once.
    struct Case {
        const char* name;
        std::function<void(HintPopups&)> show;
        std::pair<int, bool> answer;
        bool notice;
    };
    const std::vector<Case> cases{
        {"equipment", [](HintPopups& t) {
             t.hints->ShowNoEquipmentHint(dynamic_cast<const EquipmentItemProfile*>(t.Profile("id-item-axe-1")), t.Record());
         }, {1, false}, true},
        {"item", [](HintPopups& t) {
             t.hints->ShowNoItemHint(t.Profile(kRope), [&t](int choice) { t.heard = std::pair{choice, true}; }, "");
         }, {1, true}, false},
        {"resources", [](HintPopups& t) { t.hints->ShowNoResourcesHint({t.Need(kWood, 1)}, t.Record()); }, {1, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.reset();
        SetCoins(5);
        const size_t infosBefore = InfoPopups();
        c.show(*this);
        world.Step();
        TheHint().OnBuyClick();
        world.Step();
        EXPECT_EQ(heard, c.answer);
        EXPECT_EQ(Coins(), 5);
        EXPECT_EQ(InfoPopups() > infosBefore, c.notice);
        world.StepSeconds(3.0);  // the notices fade away
    }
}

TEST_F(HintPopups, AHintForATypeOfEquipmentSellsItsLowestLevel) {
    SetCoins(100);
    int choice = -1;
    hints->ShowNoItemHint(EquipmentType::Axe, [&](int c) { choice = c; }, "");
    world.Step();
    TheHint().OnBuyClick();
    EXPECT_EQ(choice, 1);
    EXPECT_EQ(Coins(), 80);
    EXPECT_EQ(Held("id-item-axe-1"), 1);

    hints->ShowNoItemHint(EquipmentType::Pick, [&](int c) { choice = c; }, "");
    world.Step();
    EXPECT_TRUE(OpenHints().empty());
}

TEST_F(HintPopups, AFullStorageTakesNoCoinsAnswersNothingAndSaysSoASecondLater) {
    FillStorage();
    SetCoins(100);
    hints->ShowNoResourcesHint({Need(kWood, 1)}, Record());
    world.Step();
    TheHint().OnBuyClick();
    world.StepSeconds(0.5);
    EXPECT_EQ(InfoPopups(), 0u);
    world.StepSeconds(0.6);
    EXPECT_EQ(InfoPopups(), 1u);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(Held(kWood), 0);
    EXPECT_FALSE(heard);
}

// The storage opens the moment the player is told it is full; a second later the message, and
// the storage shows its end, where more room is bought. A storage closed meanwhile is let be.
TEST_F(HintPopups, AFullStorageOpensTheStorageAtOnceThenSaysSoAndShowsItsEnd) {
    auto& factory = Find<PointerMakingFactory>();
    auto& building = world.CreateWith<StorageBuilding>("Storage");
    logic->storageBuilding = &building;
    FillStorage();
    SetCoins(100);
    for (const bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "closed before the message" : "left open");
        auto& screen = world.CreateWith<StorageScreen>("StorageScreen");
        engine::Ref<StorageScreen> shown(&screen);
        factory.buildingPopup = &screen;
        factory.openedFor = nullptr;
        const size_t infosBefore = InfoPopups();
        hints->ShowNoResourcesHint({Need(kWood, 1)}, Record());
        world.Step();
        TheHint().OnBuyClick();
        EXPECT_EQ(factory.openedFor, &building) << "the storage opens at once";
        EXPECT_EQ(screen.scrolledToEnd, 0);
        if (closedMeanwhile) world.scene().Destroy(screen.gameObject());
        world.StepSeconds(1.1);
        EXPECT_EQ(InfoPopups(), infosBefore + 1);
        if (!closedMeanwhile) {
            EXPECT_EQ(shown->scrolledToEnd, 1);
        }
        EXPECT_EQ(Coins(), 100);
        EXPECT_FALSE(heard);
    }
}

TEST_F(HintPopups, AStorageThatFillsWhileTheShopIsOpenGetsTheCoinsBack) {
    WriteTemplate("UI/Popups/ShopPopup", R"({"rect": {}, "components": {"BasePopup": {}}})");
    SetCoins(5);
    hints->ShowNoResourcesHint({Need(kWood, 1)}, Record());
    world.Step();
    TheHint().OnBuyClick();
    world.Step();
    BasePopup* shop = world.scene().FindFirst<BasePopup>(false);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(dynamic_cast<HintPopup*>(shop), nullptr);

    // In the shop the player buys coins; meanwhile the storage has filled up.
    SetCoins(50);
    FillStorage();
    shop->OnPressedClosePopup();
    world.StepSeconds(1.1);

    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(Held(kWood), 0);
    EXPECT_FALSE(heard);
    EXPECT_EQ(InfoPopups(), 1u);
}

TEST_F(HintPopups, TheMapHealHintHealsForFiftyCoinsOrSaysTheCoinsAreShort) {
    CharacterProfile wren;
    wren.SetId("id-character-wren");
    struct Case {
        int coins;
        std::pair<int, bool> answer;
        int coinsAfter;
        bool notice;
    };
    for (const Case& c : {Case{60, {1, true}, 10, false}, Case{49, {1, false}, 49, true}}) {
        SCOPED_TRACE(c.coins);
        heard.reset();
        SetCoins(c.coins);
        const size_t infosBefore = InfoPopups();
        hints->ShowCharacterMapHealHint(&wren, Record());
        world.Step();
        TheHint().OnBuyClick();
        world.Step();
        EXPECT_EQ(heard, c.answer);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(InfoPopups() > infosBefore, c.notice);
        world.StepSeconds(3.0);
    }
}

TEST_F(HintPopups, TheBrokenWeaponHintRepairsForTheWeaponsPriceOrSendsToTheCampForFree) {
    CharacterProfile wren;
    wren.SetId("id-character-wren");
    const auto* sword = dynamic_cast<const BattleWeaponItemProfile*>(Profile(kSword));
    ASSERT_NE(sword, nullptr);
    struct Case {
        const char* name;
        int coins;
        bool buy;                      // the repair, else the free way (to the camp)
        std::pair<int, bool> answer;
        int coinsAfter;
        bool notice;
    };
    for (const Case& c : {Case{"repaired", 45, true, {1, true}, 5, false}, Case{"short", 39, true, {1, false}, 39, true},
                          Case{"to the camp", 45, false, {0, true}, 45, false}}) {
        SCOPED_TRACE(c.name);
        heard.reset();
        SetCoins(c.coins);
        const size_t infosBefore = InfoPopups();
        hints->ShowNoWeaponHint(&wren, sword, Record());
        world.Step();
        if (c.buy) {
            TheHint().OnBuyClick();
        } else {
            TheHint().OnActionClick();
        }
        world.Step();
        EXPECT_EQ(heard, c.answer);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(InfoPopups() > infosBefore, c.notice);
        world.StepSeconds(3.0);
    }
    // Without the weapon's profile there is nothing to name: no popup, no answer.
    heard.reset();
    hints->ShowNoWeaponHint(&wren, nullptr, Record());
    world.Step();
    EXPECT_TRUE(OpenHints().empty());
    EXPECT_FALSE(heard);
}
