// The offers outside the shop, in the shipped camp: the main screen's widget with the time left
// at its discount, the full-screen popup a tap on it opens, and the tooltip's lean.
#include <gtest/gtest.h>

#include "data/records/OfferData.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "shop/FullscreenOfferPopup.h"
#include "shop/ItemInfoHint.h"
#include "shop/OfferWidgetView.h"
#include "shop/ShopTexts.h"
#include "tests/ui/ShippedCamp.h"

using namespace game;
using uitest::ShippedCamp;

namespace {

constexpr const char* kStarter = "id-offer-first-mega-pack-resources-1";
// This path starts below the HUD, so Object() needs uitest::kHud put in front of it, while Hud()
// and TextOf() are given it as it stands.
constexpr const char* kWidget = "SafeArea/TopRow/OfferWidgets/OfferWidget";

ServerPlayer PlayerAtLevel(int level) {
    ServerPlayer record;
    record.PlayerId = "device-before";
    record.PlayerName = "Mara";
    record.Level = level;
    return record;
}

struct CampWithOffers : ShippedCamp {
    explicit CampWithOffers(int level = 3) : ShippedCamp(PlayerAtLevel(level)) {}

    // Returns a pointer straight into the list of active offers, or null when the id is not there.
    // Look it up again after each step instead of keeping it, since a purchase takes the record
    // out of that list.
    const OfferData* Active(const char* id) {
        for (const OfferData& r : player->OffersData().ActiveOffers()) {
            if (r.Id() == id) return &r;
        }
        return nullptr;
    }
    int Finished(const char* id) {
        int n = 0;
        // Each match adds one, so an offer finished twice would give 2 and fail the check for
        // exactly 1.
        for (const OfferData& r : player->OffersData().FinishedOffers()) n += r.Id() == id;
        return n;
    }
    // The widgets on the main screen (its template is not one).
    int Widgets() {
        int n = 0;
        for (OfferWidgetView* w : world.scene().FindAll<OfferWidgetView>()) n += w->Offer() != nullptr;
        return n;
    }
    FullscreenOfferPopup* Popup() {
        for (FullscreenOfferPopup* p : world.scene().FindAll<FullscreenOfferPopup>()) {
            // A popup on its way out may still be in the scene. Skipping it lets a test expect
            // null as soon as closing has begun.
            if (!p->IsClosing()) return p;
        }
        return nullptr;
    }
    // Call this only while a popup is open, because the result of Popup() is used without a null
    // check.
    std::string PopupText(const std::string& path) {
        engine::Transform* found = Popup()->transform().Find("Window/" + path);
        // Throwing names the wrong path in the test output, where a null dereference would end the
        // whole run.
        if (!found) throw std::runtime_error("the offer popup has no " + path);
        return TextOf(found->gameObject());
    }
};

} // namespace

TEST(OfferCountdown, ReadsHoursUnderADayAndDaysFromOne) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3725 is 3600 + 2 * 60 + 5, hence 01:02:05, and 90061 is one day plus 3661 seconds. 86399 and
    // 86400 sit on either side of the switch to days, and a negative count reads as zero.
    for (Case c : {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{3725, "01:02:05"}, Case{86399, "23:59:59"},
                   Case{86400, "1d 00:00:00"}, Case{90061, "1d 01:01:01"}, Case{-5, "00:00:00"}}) {
        EXPECT_EQ(shoptexts::Countdown(c.seconds), c.text) << c.seconds;
    }
}

TEST(ItemInfoHint, TheTipLeansTowardTheMiddleOfTheScreen) {
    struct Case {
        float x;
        float offset;
    };
    // With the middle at 640, positions from 540 to 740 give no offset, both ends included. One
    // unit further out, at 539 or 741, the full 100 applies, with no values in between.
    for (Case c : {Case{100.f, -100.f}, Case{539.f, -100.f}, Case{540.f, 0.f}, Case{640.f, 0.f}, Case{740.f, 0.f},
                   Case{741.f, 100.f}}) {
        EXPECT_EQ(ItemInfoHint::TipOffset(c.x, 640.f), c.offset) << c.x;
    }
}

// The starter pack launches quietly for a saved player at level 3; its widget counts the day
// down and goes with the discount.
TEST(OfferWidgets, AWidgetCountsTheDiscountDownAndGoesWithIt) {
    CampWithOffers camp;
    ASSERT_NE(camp.Active(kStarter), nullptr);
    engine::GameObject* widget = camp.Object(std::string(uitest::kHud) + "/" + kWidget);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->activeInHierarchy());
    EXPECT_EQ(camp.Widgets(), 1);
    EXPECT_EQ(camp.TextOf(kWidget + std::string("/Timer/Time")), "1d 00:00:00");

    // A day later by the game clock, the widget reads the end and the discount goes with it.
    const int left = shoptexts::DiscountSecondsLeft(86400, camp.Active(kStarter)->StartTime());
    // Counts from the seconds really left, not from 86400, so time spent setting up the camp does
    // not shift the reading.
    camp.world.AdvanceClock(left - 2);
    camp.world.StepSeconds(1.05);
    EXPECT_EQ(camp.TextOf(kWidget + std::string("/Timer/Time")), "00:00:02");
    camp.world.AdvanceClock(2);
    camp.world.StepSeconds(1.0);
    EXPECT_EQ(camp.TextOf(kWidget + std::string("/Timer/Time")), "00:00:00");
    EXPECT_FALSE(camp.Active(kStarter)->IsFullPrice()) << "a second after it shows the end";
    // The clock is not advanced here: a little over a second of frames is enough for the discount
    // to end.
    camp.world.StepSeconds(1.05);
    EXPECT_TRUE(camp.Active(kStarter)->IsFullPrice());
    EXPECT_EQ(camp.Widgets(), 0) << "no widget at full price";
}

TEST(OfferWidgets, ATapOpensThePopupWhoseButtonGrantsTheOfferOnce) {
    CampWithOffers camp;
    // The camp may start with coins, so the grant is checked as a difference from this balance.
    const int coins = camp.player->Coins().Value();
    camp.Tap(camp.Hud(kWidget));
    camp.world.Step();
    ASSERT_NE(camp.Popup(), nullptr);
    EXPECT_EQ(camp.PopupText("TitleBar/Title"), "Starter pack");
    EXPECT_EQ(camp.PopupText("BuyButton/Price"), "€1.99");
    EXPECT_EQ(camp.PopupText("FullPrice/Text"), "€4.99");
    EXPECT_EQ(camp.PopupText("PurchasesLeft/Text"), "Can be taken once more");
    EXPECT_EQ(camp.PopupText("Timer/Time"), "Ends in 1d 00:00:00");
    // What it holds, in order: the coins, then the items.
    std::vector<std::string> counts;
    engine::Transform* contents = camp.Popup()->transform().Find("Window/Contents");
    for (size_t i = 0; i < contents->childCount(); ++i) {
        engine::GameObject& cell = contents->GetChild(i)->gameObject();
        // Inactive cells are left out, so only what the player sees is compared.
        if (cell.activeSelf()) counts.push_back(camp.TextOf(cell.transform().Find("Count")->gameObject()));
    }
    EXPECT_EQ(counts, (std::vector<std::string>{"20", "50", "50"}));

    camp.Tap(*camp.Object(std::string(uitest::kStageUi) + "/PopupLayer2/FullscreenOfferPopup/Window/BuyButton"));
    camp.world.Step();
    EXPECT_EQ(camp.player->Coins().Value(), coins + 20);
    EXPECT_EQ(camp.Active(kStarter), nullptr);
    EXPECT_EQ(camp.Finished(kStarter), 1);
    EXPECT_EQ(camp.Popup(), nullptr);
    EXPECT_EQ(camp.Widgets(), 0);
}

TEST(FullscreenOfferPopup, WithoutARecordItCountsFromTheLifeTimeLessAHundredSeconds) {
    CampWithOffers camp;
    const OfferInfo* starter = nullptr;
    for (const OfferInfo& o : camp.gameData->OffersProfile().OfferInfos()) {
        if (o.Id == kStarter) starter = &o;
    }
    ASSERT_NE(starter, nullptr);
    // Opened directly instead of by a tap, so that Setup can be given a null record.
    auto* popup = camp.uiSystem->OpenPopup<FullscreenOfferPopup>(FullscreenOfferPopup::kPath);
    ASSERT_NE(popup, nullptr);
    popup->Setup(*starter, nullptr);
    camp.world.Step();
    // 86400 - 100 is 86300 seconds, which falls under a day and so reads 23:58:20.
    EXPECT_EQ(camp.PopupText("Timer/Time"), "Ends in " + shoptexts::Countdown(86400 - 100));
    EXPECT_EQ(camp.PopupText("PurchasesLeft/Text"), "Can be taken once more");
    // A copy, so the shipped table keeps its own limit; the same popup is then set up a second
    // time with it.
    OfferInfo thrice = *starter;
    thrice.PurchaseLimit = 3;
    popup->Setup(thrice, nullptr);
    camp.world.Step();
    EXPECT_EQ(camp.PopupText("PurchasesLeft/Text"), "Can be taken 3 more times");
}
