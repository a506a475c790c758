// The castle's repair popup in the shipped camp: its phases, one unit handed over per tap, the
// next phase once one is complete, and the hint that gets or buys what the storage lacks.
#include <gtest/gtest.h>

#include "ShippedCamp.h"
#include "core/popups/HintPopup.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/CastleData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "ui/meta/CastleRepairPopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// A new player's camp (its storage has room), with the coins the test gives.
struct CampWithCastle : ShippedCamp {
    explicit CampWithCastle(int coins = 0, int width = 1280, int height = 720) : ShippedCamp(std::nullopt, width, height) {
        if (coins > 0) player->AddCoins(coins);
    }

    CastleRepairPopup* Open() {
        popup = uiSystem->OpenPopup<CastleRepairPopup>(CastleRepairPopup::kPath);
        world.Step();
        return popup.Get();
    }
    engine::GameObject& At(const std::string& path) {
        engine::Transform* found = popup->transform().Find("Window/" + path);
        if (!found) throw std::runtime_error("the castle popup has no " + path);
        return found->gameObject();
    }
    std::string Amount(int line) { return TextOf(At("Resources/Resource" + std::to_string(line) + "/Bar/Amount")); }
    void TapAdd(int line) { Tap(At("Resources/Resource" + std::to_string(line) + "/AddButton")); }
    bool AddTakesTaps(int line) {
        return At("Resources/Resource" + std::to_string(line) + "/AddButton").GetComponent<engine::Button>()->interactable();
    }
    // Which of a phase's backgrounds shows, and whether its check and title show.
    std::string PhaseLook(int phase) {
        const std::string p = "Phases/Phase" + std::to_string(phase) + "/";
        std::string look = At(p + "Active").activeSelf() ? "active" : At(p + "Completed").activeSelf() ? "done" : "locked";
        if (At(p + "Check").activeSelf()) look += "+check";
        if (At(p + "Title").activeSelf()) look += " " + TextOf(At(p + "Title"));
        return look;
    }
    void Hold(const char* id, int amount) { player->AddItems({std::make_shared<const Item>(*Stack(id, amount))}, false); }

    engine::Ref<CastleRepairPopup> popup;
};

} // namespace

TEST(CastleRepairPopup, ANewCastleShowsTheFirstPhaseUnderWayAndNothingHandedOver) {
    CampWithCastle camp;
    ASSERT_NE(camp.Open(), nullptr);
    EXPECT_EQ(camp.PhaseLook(1), "active I");
    EXPECT_EQ(camp.PhaseLook(2), "locked II");
    EXPECT_FALSE(camp.At("Phases/Phase3").activeSelf()) << "the castle has two phases";
    EXPECT_EQ(camp.Amount(1), "0/30");
    EXPECT_EQ(camp.Amount(2), "0/10");
    EXPECT_FALSE(camp.At("Resources/Resource3").activeSelf());
    EXPECT_EQ(RepairPhaseState::Title(2), std::string("III"));
    EXPECT_EQ(RepairPhaseState::Title(5), std::string("III"));
}

TEST(CastleRepairPopup, EachTapHandsOverOneUnitAndACompletePhaseOpensTheNext) {
    CampWithCastle camp;
    camp.Hold("id-item-wood1", 31);
    camp.Hold("id-item-stone1", 10);
    ASSERT_NE(camp.Open(), nullptr);
    camp.TapAdd(1);
    EXPECT_EQ(camp.Amount(1), "1/30");
    EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-item-wood1"), 30);
    // the rest as the button hands them over (a story line may cover the camp meanwhile)
    for (int i = 1; i < 30; ++i) camp.popup->OnButtonPressedAddResource(0);
    EXPECT_EQ(camp.Amount(1), "30/30");
    EXPECT_TRUE(camp.At("Resources/Resource1/Check").activeSelf());
    EXPECT_FALSE(camp.AddTakesTaps(1)) << "a complete resource takes no more";
    EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-item-wood1"), 1);
    for (int i = 0; i < 9; ++i) camp.popup->OnButtonPressedAddResource(1);
    EXPECT_EQ(camp.PhaseLook(1), "active I");
    camp.popup->OnButtonPressedAddResource(1);   // the last unit of the phase
    camp.world.Step();
    EXPECT_EQ(camp.PhaseLook(1), "done+check");
    EXPECT_EQ(camp.PhaseLook(2), "active II");
    EXPECT_EQ(camp.Amount(1), "0/40");
    EXPECT_EQ(camp.Amount(2), "0/20");
    EXPECT_EQ(camp.player->CastleData().ActivePhaseIndex(), 1);
}

TEST(CastleRepairPopup, WhatTheStorageLacksIsFetchedOrBoughtThroughTheHint) {
    struct Case {
        const char* what;
        const char* button;
        int coins;
        const char* amount;   // of the wood line afterwards; "" when the popup closed
        int coinsLeft;
    };
    const Case cases[] = {{"bought", "BuyButton", 40, "30/30", 10},
                          {"too few coins", "BuyButton", 5, "0/30", 5},
                          {"fetched", "ActionButton", 40, "", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CampWithCastle camp(c.coins);
        ASSERT_NE(camp.Open(), nullptr);
        camp.TapAdd(1);
        HintPopup* hint = camp.world.scene().FindFirst<HintPopup>();
        ASSERT_NE(hint, nullptr);
        camp.Tap(hint->transform().Find(std::string("Window/") + c.button)->gameObject());
        camp.world.StepSeconds(0.5);
        if (*c.amount) {
            EXPECT_EQ(camp.Amount(1), c.amount);
        } else {
            EXPECT_TRUE(!camp.popup || camp.popup->IsClosing());
        }
        EXPECT_EQ(camp.player->Coins().Value(), c.coinsLeft);
    }
}

// Everything a player reads or taps lies inside the screen, on a landscape and a portrait phone.
TEST(CastleRepairPopup, ItsPartsLieInsideTheScreenOnBothShapes) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        CampWithCastle camp(0, width, height);
        ASSERT_NE(camp.Open(), nullptr);
        const engine::Rect screen{0.f, 0.f, static_cast<float>(width), static_cast<float>(height)};
        std::vector<engine::Graphic*> parts;
        camp.popup->gameObject().GetComponentsInChildren(parts);
        ASSERT_FALSE(parts.empty());
        for (engine::Graphic* part : parts) {
            if (part->gameObject().GetName() == "Shade") continue;   // the backdrop covers the screen on purpose
            const engine::Rect r = camp.ScreenRectOf(part->gameObject());
            EXPECT_TRUE(r.xMin() >= screen.xMin() - 0.5f && r.xMax() <= screen.xMax() + 0.5f && r.yMin() >= screen.yMin() - 0.5f &&
                        r.yMax() <= screen.yMax() + 0.5f)
                << part->gameObject().GetName();
        }
    }
}
