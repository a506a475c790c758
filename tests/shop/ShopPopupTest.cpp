// The shop in the shipped camp, opened from the main screen as a player opens it: deals bought
// for coins once the short wait is over, the character deal and what follows it, the order slot's
// rising price, the free item of every eight hours by the game clock, and the coin-pack page.
#include <gtest/gtest.h>

#include "core/LocalizationManager.h"
#include "data/items/ItemInventory.h"
#include "data/items/ItemProfile.h"
#include "data/records/ShopData.h"
#include "engine/ui/ScrollRect.h"
#include "shop/ShopFreeItemView.h"
#include "shop/ShopPopup.h"
#include "tests/ui/ShippedCamp.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

ServerPlayer PlayerWithCoins(int coins) {
    ServerPlayer record;
    record.PlayerId = "device-before";
    record.PlayerName = "Mara";
    record.Level = 3;
    record.HardCoins = coins;
    return record;
}

// A new player's camp (its storage has room), with the coins the test gives.
struct CampWithShop : ShippedCamp {
    explicit CampWithShop(int coins, int width = 1280, int height = 720) : ShippedCamp(std::nullopt, width, height) {
        if (coins > 0) player->AddCoins(coins);
    }
    // A saved player's camp.
    CampWithShop(int coins, ServerPlayer saved) : ShippedCamp(std::move(saved)) {
        if (coins > 0) player->AddCoins(coins);
    }

    // The shop as the main screen's shop button opens it.
    ShopPopup* OpenFromShopButton() {
        Tap(Hud("SafeArea/TopRow/ShopButton"));
        world.StepSeconds(0.2);
        return Shop();
    }
    ShopPopup* Shop() {
        for (ShopPopup* popup : world.scene().FindAll<ShopPopup>()) {
            if (!popup->IsClosing()) return popup;
        }
        return nullptr;
    }
    engine::GameObject& Cell(const std::string& path) {
        engine::Transform* found = Shop()->transform().Find("Window/List/Content/" + path);
        if (!found) throw std::runtime_error("the shop has no " + path);
        return found->gameObject();
    }
    engine::GameObject& Panel(const char* name) { return Shop()->transform().Find(std::string("Window/") + name)->gameObject(); }
    // Scrolls the cell into view and taps it, as a player does.
    void TapCell(const std::string& path) {
        engine::GameObject& cell = Cell(path);
        ScrollTo(cell);
        Tap(cell);
    }
    void ScrollTo(engine::GameObject& cell) {
        auto* scroll = Shop()->transform().Find("Window/List")->gameObject().GetComponent<engine::ScrollRect>();
        const engine::Rect view = ScreenRectOf(scroll->gameObject());
        for (float v = 1.f; v >= 0.f; v -= 0.05f) {
            scroll->SetVerticalNormalizedPosition(v);
            world.Step();
            const engine::Rect r = ScreenRectOf(cell);
            if (r.yMin() >= view.yMin() && r.yMax() <= view.yMax()) return;
        }
    }
    int Wood() const { return player->Inventory().GetItemAmount("id-item-wood1"); }
};

} // namespace

TEST(ShopPopup, ADealIsPaidAndHandedOverOnceAfterItsWait) {
    struct Case {
        int coins;
        bool bought;
    };
    for (Case c : {Case{5, true}, Case{4, false}}) {
        SCOPED_TRACE(c.coins);
        CampWithShop camp(c.coins);
        ASSERT_NE(camp.OpenFromShopButton(), nullptr);
        const int wood = camp.Wood();
        camp.TapCell("DealRoot/Deals/Deal1/BuyButton");
        // a second tap during the wait buys nothing more
        camp.TapCell("DealRoot/Deals/Deal1/BuyButton");
        EXPECT_TRUE(camp.Panel("Waiting").activeSelf());
        EXPECT_EQ(camp.player->Coins().Value(), c.coins) << "nothing is taken during the wait";
        camp.world.StepSeconds(1.1);
        EXPECT_FALSE(camp.Panel("Waiting").activeSelf());
        EXPECT_EQ(camp.Panel("Success").activeSelf(), c.bought);
        EXPECT_EQ(camp.Panel("Failed").activeSelf(), !c.bought);
        EXPECT_EQ(camp.player->Coins().Value(), c.bought ? 0 : c.coins);
        EXPECT_EQ(camp.Wood(), wood + (c.bought ? 1 : 0));
    }
}

TEST(ShopPopup, ClosingDuringTheWaitChargesNothing) {
    CampWithShop camp(5);
    ShopPopup* shop = camp.OpenFromShopButton();
    ASSERT_NE(shop, nullptr);
    camp.TapCell("DealRoot/Deals/Deal1/BuyButton");
    shop->OnPressedClosePopup();
    camp.world.StepSeconds(1.5);
    EXPECT_EQ(camp.player->Coins().Value(), 5);
}

TEST(ShopPopup, TheCharacterDealSellsTheCharacterOnceThenItsNextItem) {
    CampWithShop camp(130);
    const size_t characters = camp.player->Characters().size();
    ASSERT_NE(camp.OpenFromShopButton(), nullptr);
    const std::string price = "DealRoot/Deals/Character/BuyButton/Price";
    EXPECT_EQ(camp.TextOf(camp.Cell(price)), "100");
    camp.TapCell("DealRoot/Deals/Character/BuyButton");
    camp.world.StepSeconds(1.1);
    EXPECT_NE(camp.player->GetCharacter("id-character-smith"), nullptr);
    EXPECT_EQ(camp.player->Coins().Value(), 30);
    EXPECT_EQ(camp.TextOf(camp.Cell(price)), "15");
    const int speedups = camp.player->Inventory().GetItemAmount("id-speedup-1");
    camp.TapCell("DealRoot/Deals/Character/BuyButton");
    camp.world.StepSeconds(1.1);
    EXPECT_EQ(camp.player->Coins().Value(), 15);
    EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-speedup-1"), speedups + 1);
    EXPECT_EQ(camp.player->Characters().size(), characters + 1);
}

TEST(ShopPopup, EachOrderSlotCostsTwiceTheOneBefore) {
    CampWithShop camp(200);
    ASSERT_NE(camp.OpenFromShopButton(), nullptr);
    const int slots = camp.player->OrderSlots().Value();
    int coins = 200;
    for (int price : {25, 50, 100}) {
        SCOPED_TRACE(price);
        EXPECT_EQ(camp.TextOf(camp.Cell("DealRoot/Extras/OrderSlot/BuyButton/Price")), std::to_string(price));
        camp.TapCell("DealRoot/Extras/OrderSlot/BuyButton");
        coins -= price;
        EXPECT_EQ(camp.player->Coins().Value(), coins);
    }
    EXPECT_EQ(camp.player->OrderSlots().Value(), slots + 3);
    // 25 coins left: the 200 of the next one are refused.
    camp.TapCell("DealRoot/Extras/OrderSlot/BuyButton");
    EXPECT_EQ(camp.player->Coins().Value(), 25);
    EXPECT_TRUE(camp.Panel("Failed").activeSelf());
}

// The free item goes by the game clock: one now, the next eight hours later; a clock set back
// does not hand out another.
TEST(ShopPopup, TheFreeItemIsTakenOnceEveryEightHours) {
    CampWithShop camp(0);
    ASSERT_NE(camp.OpenFromShopButton(), nullptr);
    const std::string take = "DealRoot/Extras/FreeItem/TakeButton";
    EXPECT_TRUE(camp.Cell(take).activeSelf());
    camp.TapCell(take);   // the first of the queue: 5 coins
    EXPECT_EQ(camp.player->Coins().Value(), 5);
    camp.world.Step();
    EXPECT_FALSE(camp.Cell(take).activeSelf());
    EXPECT_EQ(camp.TextOf(camp.Cell("DealRoot/Extras/FreeItem/Locked/Time")), "08:00:00");

    camp.world.AdvanceClock(-86400);
    camp.world.StepSeconds(1.1);
    EXPECT_FALSE(camp.Cell(take).activeSelf()) << "a clock set back";
    camp.Shop()->OnPressedBuyFreeItem();   // a stale tap
    EXPECT_EQ(camp.player->Coins().Value(), 5);

    camp.world.AdvanceClock(86400 + 8 * 3600);
    camp.world.StepSeconds(1.1);
    EXPECT_TRUE(camp.Cell(take).activeSelf());
    const int wood = camp.Wood();
    camp.TapCell(take);   // the second: 10 wood
    EXPECT_EQ(camp.Wood(), wood + 10);
    EXPECT_EQ(camp.player->Coins().Value(), 5);
}

TEST(ShopPopup, AFreeItemOfSeveralNamesItsAmountInThePlayersLanguage) {
    CampWithShop camp(0);
    const ItemProfile* wood = camp.gameData->GetItemProfile("id-item-wood1");
    ASSERT_NE(wood, nullptr);
    LocalizationManager* texts = LocalizationManager::instance();
    ASSERT_NE(texts, nullptr);
    const std::string name = texts->GetText(wood->Name());
    struct Case {
        engine::SystemLanguage language;
        int amount;
        std::string suffix;
    };
    for (const Case& c : {Case{engine::SystemLanguage::English, 1, ""}, Case{engine::SystemLanguage::English, 5, " x5"},
                          Case{engine::SystemLanguage::German, 5, " - 5"}, Case{engine::SystemLanguage::Russian, 5, " - 5 шт."}}) {
        texts->SetCurrentLanguage(c.language);
        EXPECT_EQ(ShopFreeItemView::Title(Item(wood, c.amount)), texts->GetText(wood->Name()) + c.suffix);
    }
    texts->SetCurrentLanguage(engine::SystemLanguage::English);
}

TEST(ShopPopup, TheCoinsButtonOpensAtTheCoinPacksAndABuySlotButtonLightsTheOrderSlot) {
    struct Case {
        const char* what;
        PopupArgs args;
        bool atCoins, lit;
    };
    const Case cases[] = {{"the shop button", {}, false, false},
                          {"the coins counter", {0}, true, false},
                          {"the order strip's buy-slot button", {0, true}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CampWithShop camp(0);
        auto* shop = camp.uiSystem->OpenPopup<ShopPopup>(ShopPopup::kPath, c.args);
        ASSERT_NE(shop, nullptr);
        camp.world.StepSeconds(0.3);
        auto* scroll = shop->transform().Find("Window/List")->gameObject().GetComponent<engine::ScrollRect>();
        EXPECT_EQ(scroll->verticalNormalizedPosition() < 0.01f, c.atCoins);
        EXPECT_EQ(camp.Cell("DealRoot/Extras/OrderSlot/Highlight").activeSelf(), c.lit);
    }
}

TEST(ShopPopup, ACoinPackAddsItsCoins) {
    CampWithShop camp(0);
    ASSERT_NE(camp.OpenFromShopButton(), nullptr);
    EXPECT_EQ(camp.TextOf(camp.Cell("CoinPacks/Pack1/Coins")), "50 coins");
    EXPECT_EQ(camp.TextOf(camp.Cell("CoinPacks/Pack1/BuyButton/Price")), "€0.99");
    camp.TapCell("CoinPacks/Pack2/BuyButton");
    EXPECT_EQ(camp.player->Coins().Value(), 300);
}

// A saved player at level 3 has the starter pack, launched quietly at start-up: taken once from
// the offers page, it is granted once and the page goes.
TEST(ShopPopup, AnOfferTakenFromItsPageIsGrantedOnceAndThePageHides) {
    CampWithShop camp(0, PlayerWithCoins(0));
    ASSERT_NE(camp.OpenFromShopButton(), nullptr);
    ASSERT_TRUE(camp.Cell("Offers").activeSelf());
    EXPECT_EQ(camp.TextOf(camp.Cell("Offers/Offer/BuyButton/Price")), "€1.99");
    EXPECT_EQ(camp.TextOf(camp.Cell("Offers/Offer/FullPrice")), "€4.99");
    EXPECT_TRUE(camp.Cell("Offers/Offer/Timer").activeSelf());
    const int wood = camp.Wood();
    camp.TapCell("Offers/Offer/BuyButton");
    camp.world.Step();
    EXPECT_EQ(camp.player->Coins().Value(), 20);
    EXPECT_EQ(camp.Wood(), wood + 50);
    EXPECT_FALSE(camp.Cell("Offers").activeSelf());
    // The offer is finished for good: another tap on a stale cell grants nothing.
    camp.Shop()->OnPressedBuyOffer(&camp.gameData->OffersProfile().OfferInfos()[1], "");
    EXPECT_EQ(camp.player->Coins().Value(), 20);
}
