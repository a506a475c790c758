// The van's upgrade popup in the shipped camp: the level step and the areas from the van table,
// the resources held against those needed, the player level it waits for, and its two buttons.
#include <string>

#include "ShippedCamp.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/records/VanData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "location/CustomObjectVan.h"
#include "ui/camp/buildmenu/VanUpgradePopup.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

// A saved profile with the level and coins a case needs. The story step stays untouched:
// ShippedCamp moves a record still at step 0 on to 100, so that no story dialogue covers the
// popup.
ServerPlayer PlayerAtLevel(int level, int coins) {
    ServerPlayer record;
    record.PlayerId = "device-before";
    record.PlayerName = "Mara";
    record.Level = level;
    record.HardCoins = coins;
    return record;
}

// The record goes to the base constructor because ShippedCamp writes it to profile.json before it
// loads the Main scene. Level and coins therefore come in through the normal start-up.
struct CampWithVanPopup : ShippedCamp {
    explicit CampWithVanPopup(int level, int coins = 0) : ShippedCamp(PlayerAtLevel(level, coins)) {}

    // Has to run before TextAt, At and Needs, which all go through the `popup` it stores. It can
    // return null, so each test asserts on the result before looking inside.
    VanUpgradePopup* Open() {
        popup = uiSystem->OpenPopup<VanUpgradePopup>("UI/Popups/VanUpgradePopup");
        if (popup) popup->Setup(world.scene().FindFirst<CustomObjectVan>(true), true);
        world.Step();
        return popup;
    }
    engine::Text& TextAt(const std::string& path) {
        engine::Transform* found = popup->transform().Find("Window/" + path);
        // Throwing with the path makes a renamed or missing node end the test with a message that
        // names it.
        if (!found) throw std::runtime_error("the van popup has no " + path);
        return *found->gameObject().GetComponent<engine::Text>();
    }
    engine::GameObject& At(const std::string& path) { return popup->transform().Find("Window/" + path)->gameObject(); }
    // The requirement lines shown, in order.
    std::vector<engine::Text*> Needs() {
        std::vector<engine::Text*> lines;
        // The false leaves inactive children out, so hidden rows do not count towards the sizes
        // the tests check.
        for (engine::Text* t : At("Needs").GetComponentsInChildren<engine::Text>(false)) lines.push_back(t);
        return lines;
    }
    // Amounts add up over calls: 5 wood and later 15 more read as "20/20".
    void Hold(const char* id, int amount) { player->AddItems({std::make_shared<const Item>(*Stack(id, amount))}, false); }

    VanUpgradePopup* popup = nullptr;
};

constexpr engine::Color kWhite{1.f, 1.f, 1.f, 1.f};

} // namespace

TEST(VanUpgradePopup, ShowsTheNextLevelTheAreasItBringsAndWhatItTakes) {
    CampWithVanPopup camp(3);
    camp.Hold("id-item-wood1", 5);
    ASSERT_NE(camp.Open(), nullptr);
    EXPECT_EQ(camp.TextAt("TitleBar/Title").text(), "The Van");
    EXPECT_EQ(camp.TextAt("LevelFrom").text(), "Level 1");
    EXPECT_EQ(camp.TextAt("LevelTo").text(), "Level 2");
    struct Pair {
        const char* before;
        const char* after;
        const char* from;
        const char* to;
        bool grows;
    };
    for (Pair p : {Pair{"Areas/ConstrBefore", "AfterValues/ConstrAfter", "6", "8", true},
                   Pair{"Areas/CampBefore", "AfterValues/CampAfter", "1", "1", false},
                   Pair{"Areas/ViewBefore", "AfterValues/ViewAfter", "3", "4", true}}) {
        SCOPED_TRACE(p.before);
        EXPECT_EQ(camp.TextAt(p.before).text(), p.from);
        EXPECT_EQ(camp.TextAt(p.after).text(), p.to);
        // Compares two truths, so it fails both ways: 6 to 8 must not be white, and 1 to 1 must
        // be.
        EXPECT_EQ(camp.TextAt(p.after).color() == kWhite, !p.grows);
    }
    EXPECT_EQ(camp.TextAt("Clock/Time").text(), "00:01:00");
    EXPECT_EQ(camp.TextAt("Buttons/BuyButton/Price").text(), "20");

    // 5 of 20 wood and none of 10 stone: both short, and coins cannot buy it yet.
    std::vector<engine::Text*> needs = camp.Needs();
    ASSERT_EQ(needs.size(), 2u);
    EXPECT_EQ(needs[0]->text(), "5/20");
    EXPECT_EQ(needs[1]->text(), "0/10");
    // Only kept to be compared later; the test does not fix which colour marks a shortage.
    const engine::Color shortColour = needs[0]->color();
    auto* buy = camp.At("Buttons/BuyButton").GetComponent<engine::Button>();
    EXPECT_FALSE(buy->interactable());

    // The missing pieces come in while the popup is open.
    camp.Hold("id-item-wood1", 15);
    camp.Hold("id-item-stone1", 10);
    // Collected afresh, since the popup may have rebuilt its rows. No world step runs in between,
    // so the popup has to follow the inventory at once.
    needs = camp.Needs();
    ASSERT_EQ(needs.size(), 2u);
    EXPECT_EQ(needs[0]->text(), "20/20");
    EXPECT_NE(needs[0]->color(), shortColour);
    // The player still has 0 coins against a price of 20, so it is the resources alone that enable
    // the button.
    EXPECT_TRUE(buy->interactable());
}

TEST(VanUpgradePopup, APlayerBelowTheLevelItNeedsSeesThatLevelInsteadOfTheButtons) {
    CampWithVanPopup camp(1);
    ASSERT_NE(camp.Open(), nullptr);
    EXPECT_FALSE(camp.At("Buttons").activeSelf());
    EXPECT_TRUE(camp.At("NeedLevelGroup").activeSelf());
    EXPECT_EQ(camp.TextAt("NeedLevelGroup/NeedLevel").text(), "Requires player level 2");
    EXPECT_FALSE(camp.TextAt("Clock/Time").text().empty()) << "the clock says how long the upgrade takes";
}

TEST(VanUpgradePopup, TheUpgradeButtonAsksForTheOrderAndTheBuyButtonPaysForTheLevel) {
    {
        // Each case has a block of its own, so the first world is gone and the asset cache cleared
        // before the second starts.
        CampWithVanPopup camp(3);
        ASSERT_NE(camp.Open(), nullptr);
        int asked = 0;
        auto counting = camp.popup->OnUpgradeClicked().Subscribe([&] { ++asked; });
        camp.popup->OnUpgradeButton();
        camp.world.Step();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(camp.world.scene().FindFirst<VanUpgradePopup>(false), nullptr) << "it closes itself";
    }
    {
        CampWithVanPopup camp(3, 25);
        // The full 20 wood and 10 stone are there because the buy button stays disabled while a
        // resource is short.
        camp.Hold("id-item-wood1", 20);
        camp.Hold("id-item-stone1", 10);
        ASSERT_NE(camp.Open(), nullptr);
        camp.Tap(camp.At("Buttons/BuyButton"));
        camp.world.Step();
        // The record counts from 0 where the popup counts from 1: its "Level 2" is 1 here. The
        // coins go from 25 to 5 by the price of 20.
        EXPECT_EQ(camp.player->VanData().Level(), 1);
        EXPECT_EQ(camp.player->Coins().Value(), 5);
        EXPECT_EQ(camp.player->Inventory().GetItemAmount("id-item-wood1"), 20) << "coins pay instead of the resources";
        EXPECT_EQ(camp.world.scene().FindFirst<VanUpgradePopup>(false), nullptr);
    }
}
