// What coins buy through the shop when they are short: feeding, storage lines and the instant
// building and van upgrades. Each one is either bought whole or not at all.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "../../core/ShellTestScene.h"
#include "LogCapture.h"
#include "core/Constants.h"
#include "core/IBuildingView.h"
#include "core/popups/BasePopup.h"
#include "core/popups/InfoPopup.h"
#include "data/camp/IBuilding.h"
#include "data/items/BuildingProfile.h"
#include "data/items/CharacterProfile.h"
#include "data/items/GameData.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/BuildingData.h"
#include "data/records/CharacterData.h"
#include "data/records/GDM_PvP.h"
#include "data/records/GDM_Van.h"
#include "data/saves/ProfileRepair.h"
#include "data/saves/ServerPlayer.h"
#include "engine/scene/Component.h"

using namespace game;
using shelltest::FakePlayerLogic;
using shelltest::ShellTest;

namespace {

constexpr const char* kWorkbench = "id-building-workbench";
constexpr const char* kWren = "id-character-wren";

// A camp building as the purchases see it: its level goes up when it shows the next one.
class TestBuilding : public engine::Component, public IBuilding, public IBuildingView {
public:
    const std::string& Id() const override { return id; }
    int Level() const override { return level; }
    const game::BuildingProfile* BuildingProfile() const override { return profile; }
    const engine::Transform& Transform() const override { return transform(); }
    const std::string& BuildingPopupPath() const override { return id; }
    bool IsEnabledToMove() const override { return true; }

    void SetBuildingProcessPopup(BasePopup*) override {}
    void Setup(int, bool, const std::string&) override {}
    BasePopup* BuildingProcessPopup() const override { return nullptr; }
    void SetBuildingProcessVfxVisible(bool) override {}
    void SetBuildingProcessView(bool, bool) override {}
    void SetBuilt(bool) override {}
    void Upgrade(bool withUpgradeEffect) override {
        ++level;
        upgradeEffect = withUpgradeEffect;
    }
    game::CraftingType CraftingType() const override { return {}; }
    void SetIsEnabledToMove(bool) override {}
    void SetCraftActionActive(ICharacterView*, bool) override {}
    IBuildingAction* BuildingCraftAction() override { return nullptr; }

    std::string id = "workbench-1";
    int level = 0;
    bool upgradeEffect = false;
    const game::BuildingProfile* profile = nullptr;
};

// The shell's player service over a workbench of three levels, a van of two levels above the
// repaired one (at 80 and 120 coins) and one character, with a shop popup and the info popup.
class CoinPurchases : public ShellTest {
public:
    CoinPurchases() {
        WriteTemplate("UI/Popups/InfoPopup", R"({"rect": {}, "components": {"InfoPopup": {}}})");
        WriteTemplate("UI/Popups/ShopPopup", R"({"rect": {}, "components": {"BasePopup": {}}})");
        EXPECT_TRUE(Load());
        world.Step();
        GameDataTables tables;
        auto workbench = std::make_unique<BuildingProfile>();
        workbench->SetId(kWorkbench);
        workbench->SetIsUpgradableBuilding(true);
        workbench->SetBuildingLevels(std::vector<BuildingProfile::BuildingLevel>(3));
        tables.buildings.push_back(std::move(workbench));
        auto storage = std::make_unique<BuildingProfile>();
        storage->SetId("id-building-storage");
        tables.buildings.push_back(std::move(storage));
        auto wren = std::make_unique<CharacterProfile>();
        wren->SetId(kWren);
        tables.characters.push_back(std::move(wren));
        auto pvp = std::make_unique<GDM_PvP>();
        pvp->MaxCountScanOpponents = 3;
        tables.modules.push_back(std::move(pvp));
        auto van = std::make_unique<GDM_Van>();
        std::vector<VanLevelParameters> rows(3);
        rows[1].UpgradeNowPrice = 80;
        rows[2].UpgradeNowPrice = 120;
        van->SetLevelParameters(std::move(rows));
        tables.modules.push_back(std::move(van));
        testsupport::LogCapture::ExpectError("No instance of game::LocalizationManager");
        Find<GameData>().SetTables(std::move(tables));
        logic = &Find<FakePlayerLogic>();
        logic->Inject();
        logic->PlayerLogic::ResetPlayerProfile();

        // Wren, hungry: 10 energy of 50.
        ServerPlayer record = logic->Serialize();
        ServerPlayerCharacter hungry;
        hungry.Id = kWren;
        hungry.Energy = 10.f;
        record.Characters.push_back(hungry);
        logic->Deserialize(record, SerializerParams{});
        building = &world.CreateWith<TestBuilding>("Workbench");
        building->profile = Find<GameData>().GetBuilding(kWorkbench);
        logic->AddCreatedBuilding(std::make_shared<BuildingData>(building, BuildingViewMode::Normal));
    }

    int Coins() { return logic->Coins().Value(); }
    void SetCoins(int coins) { logic->AddCoins(coins - Coins()); }
    BasePopup* Shop() {
        for (BasePopup* popup : world.scene().FindAll<BasePopup>(false)) {
            if (popup->gameObject().GetName() == "ShopPopup" && !popup->IsClosing()) return popup;
        }
        return nullptr;
    }
    size_t Notices() { return world.scene().FindAll<InfoPopup>(false).size(); }
    float Energy() { return logic->GetCharacter(kWren)->Energy().Value(); }
    int OpenSlots() { return logic->Inventory().DefaultStorage()->OpenSlots(); }
    int BuildingRecordLevel() {
        for (BuildingData* record : logic->PlayerLogic::Buildings()) {
            if (record->Id() == building->id) return record->Level();
        }
        return -1;
    }

    FakePlayerLogic* logic = nullptr;
    TestBuilding* building = nullptr;
};

// What the profile shows of one purchase: its coins and what the coins were to buy.
struct Snapshot {
    int coins, viewLevel, recordLevel, vanLevel, openSlots;
    float energy;
    bool operator==(const Snapshot&) const = default;
};

} // namespace

// Each purchase, with the coins short, opens the shop; when the shop closes still short, the
// profile is as it was and the not-enough notice shows. With the coins topped up in the shop,
// the purchase goes through when it closes, once.
TEST_F(CoinPurchases, ShortCoinsOpenTheShopAndBuyOnlyWhatTheShopPaidFor) {
    struct Case {
        const char* what;
        int price;
        std::function<void(CoinPurchases&)> buy;
        std::function<void(Snapshot&)> bought;   // the change a paid purchase makes
    };
    const Case cases[] = {
        {"feeding", 50, [](CoinPurchases& t) { t.logic->BuyFeedCharacter(kWren); },
         [](Snapshot& s) { s.energy = 50.f; }},
        {"a storage line", 50, [](CoinPurchases& t) { t.logic->BuyStorageSlots(0, 5); },
         [](Snapshot& s) { s.openSlots += 5; }},
        {"the building's next level", 250,
         [](CoinPurchases& t) { t.logic->BuyUpgradeBuilding(t.building, false, nullptr); },
         [](Snapshot& s) { ++s.viewLevel, ++s.recordLevel; }},
        {"the van's next level", 80, [](CoinPurchases& t) { t.logic->BuyUpgradeVan(nullptr, 80, false, nullptr); },
         [](Snapshot& s) { ++s.vanLevel; }},
    };
    auto snapshot = [this] {
        return Snapshot{Coins(), building->level, BuildingRecordLevel(), logic->VanData().Level(), OpenSlots(), Energy()};
    };
    for (const Case& c : cases) {
        for (bool topUp : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (topUp ? ", coins bought in the shop" : ", the shop closed short"));
            SetCoins(c.price - 1);
            Snapshot expect = snapshot();
            const size_t notices = Notices();
            c.buy(*this);
            world.Step();
            ASSERT_NE(Shop(), nullptr);
            EXPECT_EQ(snapshot(), expect) << "nothing changes while the shop is open";
            if (topUp) SetCoins(c.price + 7);
            Shop()->OnPressedClosePopup();
            world.Step();
            if (topUp) {
                expect.coins = 7;
                c.bought(expect);
            }
            EXPECT_EQ(snapshot(), expect);
            EXPECT_EQ(Notices(), notices + (topUp ? 0 : 1));
            world.StepSeconds(5.0);   // the notice goes
        }
    }
}

TEST_F(CoinPurchases, AnExactBalanceBuysAtOnceWithoutTheShop) {
    SetCoins(250);
    bool handled = false;
    logic->BuyUpgradeBuilding(building, false, [&] { handled = true; });
    world.Step();
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_TRUE(handled);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(building->level, 1);
    EXPECT_TRUE(building->upgradeEffect);
    EXPECT_EQ(BuildingRecordLevel(), 1);
}

// A caller that makes the upgrade itself pays and hears of it; nothing goes up here.
TEST_F(CoinPurchases, WithTheSuccessActionDisabledOnlyThePriceIsTaken) {
    SetCoins(400);
    int handled = 0;
    logic->BuyUpgradeBuilding(building, true, [&] { ++handled; });
    logic->BuyUpgradeVan(nullptr, 80, true, [&] { ++handled; });
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(Coins(), 400 - 250 - 80);
    EXPECT_EQ(building->level, 0);
    EXPECT_EQ(BuildingRecordLevel(), 0);
    EXPECT_EQ(logic->VanData().Level(), 0);
}

// What cannot be bought is refused before any coin is taken.
TEST_F(CoinPurchases, WhatCannotBeBoughtTakesNoCoins) {
    struct Case {
        const char* what;
        std::function<void(CoinPurchases&)> buy;
        const char* error;
    };
    const Case cases[] = {
        {"a character the player does not have", [](CoinPurchases& t) { t.logic->BuyFeedCharacter("id-character-none"); },
         "no character id-character-none"},
        {"a storage that is not there", [](CoinPurchases& t) { t.logic->BuyStorageSlots(4, 5); }, "no storage 4"},
        {"no slots", [](CoinPurchases& t) { t.logic->BuyStorageSlots(0, 0); }, "no storage 0"},
        {"the van at another price than its table's", [](CoinPurchases& t) { t.logic->BuyUpgradeVan(nullptr, 5, false, nullptr); },
         "costs 80 coins, not 5"},
        {"the building at its last level",
         [](CoinPurchases& t) {
             t.building->level = 2;
             t.logic->BuyUpgradeBuilding(t.building, false, nullptr);
         },
         "cannot go up a level"},
        {"no building", [](CoinPurchases& t) { t.logic->BuyUpgradeBuilding(nullptr, false, nullptr); }, "cannot go up a level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetCoins(1000);
        testsupport::LogCapture::ExpectError(c.error);
        c.buy(*this);
        world.Step();
        EXPECT_EQ(Coins(), 1000);
        EXPECT_EQ(Shop(), nullptr);
    }
    SetCoins(1000);
    logic->BuyUpgradeVan(nullptr, 80, false, nullptr);
    logic->BuyUpgradeVan(nullptr, 120, false, nullptr);
    EXPECT_EQ(logic->VanData().Level(), 2);
    testsupport::LogCapture::ExpectError("no level above 2");
    logic->BuyUpgradeVan(nullptr, 120, false, nullptr);
    EXPECT_EQ(Coins(), 1000 - 80 - 120);
}

// Storage lines stop at the most open slots a profile may hold: the last line is sold, then no
// more, and a refused line takes no coin; a granted line stops there too.
TEST_F(CoinPurchases, StorageLinesStopAtTheMostOpenSlots) {
    constexpr int kMost = ProfileLimits::kMaxOpenSlots;
    logic->Inventory().DefaultStorage()->AddOpenSlots(kMost - 5 - OpenSlots());
    ASSERT_EQ(OpenSlots(), kMost - 5);
    SetCoins(100000);
    const int price = logic->GetStorageSlotsLinePrice(0);
    logic->BuyStorageSlots(0, 5);
    world.Step();
    EXPECT_EQ(OpenSlots(), kMost);
    EXPECT_EQ(Coins(), 100000 - price);

    logic->BuyStorageSlots(0, 5);
    world.Step();
    EXPECT_EQ(OpenSlots(), kMost);
    EXPECT_EQ(Coins(), 100000 - price);
    EXPECT_EQ(Shop(), nullptr);
    EXPECT_TRUE(testsupport::LogCapture::Contains("at their most"));
    logic->AddStorageSlots(5);
    EXPECT_EQ(OpenSlots(), kMost);
}

// The building went up by its order while the player was in the shop: the coins paid at the
// close come back, and the building does not skip a level.
TEST_F(CoinPurchases, AnUpgradeThatHappenedWhileTheShopWasOpenGivesTheCoinsBack) {
    SetCoins(10);
    bool handled = false;
    logic->BuyUpgradeBuilding(building, false, [&] { handled = true; });
    world.Step();
    ASSERT_NE(Shop(), nullptr);
    building->level = 1;
    SetCoins(300);
    Shop()->OnPressedClosePopup();
    world.Step();
    EXPECT_EQ(Coins(), 300);
    EXPECT_EQ(building->level, 1);
    EXPECT_EQ(BuildingRecordLevel(), 0);
    EXPECT_FALSE(handled);
}

// Purchase itself: an exact balance pays at once; short, it waits for the shop and runs one of
// its two callbacks when the shop closes.
TEST_F(CoinPurchases, PurchaseRunsOneCallbackAfterTheShopCloses) {
    struct Case {
        int coins, coinsInShop;
        const char* heard;
        int coinsAfter;
        bool shop;
    };
    for (const Case& c : {Case{30, -1, "success", 0, false}, Case{29, -1, "short", 29, true}, Case{29, 45, "success", 15, true}}) {
        SCOPED_TRACE(c.coins);
        SetCoins(c.coins);
        std::string heard;
        logic->Purchase(30, [&] { heard += "success"; }, [&] { heard += "short"; });
        world.Step();
        EXPECT_EQ(Shop() != nullptr, c.shop);
        if (BasePopup* shop = Shop()) {
            EXPECT_EQ(heard, "");
            if (c.coinsInShop >= 0) SetCoins(c.coinsInShop);
            shop->OnPressedClosePopup();
            world.Step();
        }
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(Coins(), c.coinsAfter);
    }
}
