/*
 * Checks the saved state of offers and of the shop: what a new offer record notes, how the order
 * slot price grows and how the free items rotate with time. The code under test reads the game
 * time itself, so tests that depend on time create a ClockWorld first and set it before each call
 * that matters. Player counters and design items come from the fakes in RecordTables.h.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordTables.h"
#include "data/records/OffersData.h"
#include "data/records/OffersProfile.h"
#include "data/records/ShopData.h"

using namespace game;
using recordtest::ClockWorld;
using recordtest::DesignTables;
using recordtest::FakePlayerData;
using testsupport::LogCapture;

namespace {

OfferInfo Offer(std::string id) {
    OfferInfo info;
    info.Id = std::move(id);
    return info;
}

// Keeps the order and the duplicates of the list, so one comparison covers the order, the count
// and the ids.
std::vector<std::string> Ids(const std::vector<OfferData>& list) {
    std::vector<std::string> ids;
    for (const OfferData& offer : list) ids.push_back(offer.Id());
    return ids;
}

} // namespace

TEST(OffersData, NewRecordsNoteTheTimeAndTheProfilesCounters) {
    ClockWorld clock;
    clock.SetNow(5000);
    FakePlayerData player;
    player.battles = 7;
    player.completedOrders = 31;
    OffersData offers;
    OfferInfo pack = Offer("id-offer-pack");

    offers.AddPreparingOffer(pack, player);
    offers.AddPreparingOffer(pack, player);   // nothing refuses a second record
    offers.AddActiveOffer(pack, player);
    // No player is passed here, which is why the finished record below has zeros where the other
    // two have 7 and 31.
    offers.AddFinishedOffer(pack);

    ASSERT_EQ(offers.PreparingOffers().size(), 2u);
    // 5000 is the time on the clock, -1 the last special show time of an offer not yet shown, and
    // 7 and 31 are the player's battles and completed orders.
    EXPECT_EQ(offers.PreparingOffers()[0], OfferData("id-offer-pack", 5000, 0, -1, 7, 31, false));
    EXPECT_EQ(offers.ActiveOffers().front(), OfferData("id-offer-pack", 5000, 0, -1, 7, 31, false));
    EXPECT_EQ(offers.FinishedOffers().front(), OfferData("id-offer-pack", 5000, 0, -1, 0, 0, false));

    // Two equal records are in the list, and one call removes just one of them.
    offers.RemovePreparingOffer(pack);
    EXPECT_EQ(offers.PreparingOffers().size(), 1u);
    offers.RemoveActiveOffer(Offer("id-offer-absent"));   // nothing to remove
    EXPECT_EQ(offers.ActiveOffers().size(), 1u);
}

TEST(OffersData, SpecialOfferShowAndDiscountEnd) {
    ClockWorld clock;
    clock.SetNow(100);
    FakePlayerData player;
    OffersData offers;
    offers.AddActiveOffer(Offer("id-offer-special"), player);
    // A reference into the list, so the calls below change the stored record itself. Do not hold
    // it across adding or removing an offer, which may move the records.
    OfferData& record = offers.ActiveOffers().front();

    clock.SetNow(250);
    offers.ShowSpecialOffer(record);
    offers.RemoveDiscount(record);
    record.PurchaseInc();
    EXPECT_EQ(record.LastSpecialShowTime(), 250);
    EXPECT_TRUE(record.IsFullPrice());
    EXPECT_EQ(record.PurchasedTimes(), 1);
    // Showing the offer also notes its id on OffersData, beside the time written into the record.
    EXPECT_EQ(offers.LastShowedSpecialOfferIdOnStartup(), "id-offer-special");
}

TEST(OffersData, ListsRoundTripInOrder) {
    // The lists are the preparing, active and finished offers, in that order. The ids are unsorted
    // and id-offer-c appears twice among the active ones, so sorting or merging on the way through
    // would show.
    ServerPlayerOffersInfo record{
        {{"id-offer-b", 10, 0, -1, 1, 2, false}, {"id-offer-a", 11, 0, -1, 3, 4, false}},
        {{"id-offer-c", 20, 2, 300, 5, 6, true}, {"id-offer-gone", 21, 1, -1, 0, 0, false}, {"id-offer-c", 22, 0, -1, 0, 0, false}},
        {{"id-offer-z", 30, 0, -1, 0, 0, false}},
        "id-offer-c"};
    OffersData offers;
    // The parameters are empty: reading the lists needs no design tables, and each id comes back
    // as it was stored.
    offers.Deserialize(record, {});
    EXPECT_EQ(Ids(offers.ActiveOffers()), (std::vector<std::string>{"id-offer-c", "id-offer-gone", "id-offer-c"}));
    EXPECT_EQ(offers.PreparingOffers()[0].LastSpecialShowTime(), -1);
    EXPECT_EQ(offers.Serialize(), record);
}

TEST(ShopData, OrderSlotPricesDoubleFrom25) {
    ShopData shop;
    // A new profile shows and saves 25 before any purchase.
    EXPECT_EQ(shop.Serialize().OrderSlotPrice, 25);
    std::vector<int> prices;
    for (int i = 0; i < 4; ++i) {
        prices.push_back(shop.OrderSlotPrice());
        shop.OrderSlotIncrementPrice();
    }
    EXPECT_EQ(prices, (std::vector<int>{25, 50, 100, 200}));

    // A stored price of 0 or below counts as 25, so one purchase makes it 50. INT_MAX / 2 + 1
    // doubled would be one more than an int can hold, so the price stops at INT_MAX and stays
    // there.
    struct Case {
        int stored;
        int next;
    } cases[] = {{0, 50}, {25, 50}, {-40, 50}, {INT_MAX / 2 + 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        ShopData read;
        ServerPlayerShopInfo record;
        record.OrderSlotPrice = c.stored;
        read.Deserialize(record, {});
        read.OrderSlotIncrementPrice();   // bought without reading the price first
        EXPECT_EQ(read.GetOrderSlotPrice(), c.next) << c.stored;
    }
}

TEST(ShopData, FreeItemsComeEveryEightHoursInTableOrder) {
    ClockWorld clock;
    DesignTables tables;
    for (const char* id : {"id-item-wood", "id-item-stone", "id-item-hard-coins"}) {
        tables.shop.FreeItemQueue.push_back(DesignTables::Design(tables.items.Resource(id), 5));
    }
    const int t = 10000;
    ShopData shop;

    clock.SetNow(t - 5);
    FreeItemInfo first = shop.GetCurrentFreeItem(tables);
    EXPECT_EQ(first.CurrentFreeItem, tables.shop.FreeItemQueue[0]);
    EXPECT_TRUE(first.UnlockedNow);   // never taken: ready at once

    // The steps share one shop and build on each other, so their order matters. Taking an item
    // starts a wait of 28800 seconds: 28799 seconds later one second is left, and one second after
    // that the item is unlocked. In the last step the clock goes back 600 seconds after a take,
    // which would leave 29400, but the wait is held at 28800.
    struct Step {
        int now;
        bool take;        // take the item, then ask
        size_t item;      // queue entry asked about
        bool unlocked;
        int secondsLeft;
    } steps[] = {
        {t, true, 1, false, 28800},
        {t + 28799, false, 1, false, 1},
        {t + 28800, false, 1, true, 0},
        {t + 28800, true, 2, false, 28800},
        {t + 57600, true, 0, false, 28800},   // after the last comes the first again
        {t + 57000, false, 0, false, 28800},  // a clock set back never makes the wait longer
    };
    for (const Step& s : steps) {
        clock.SetNow(s.now);
        // The clock is set before this call because the new wait is counted from the time of
        // taking.
        if (s.take) shop.SetNextFreeItem(tables);
        FreeItemInfo info = shop.GetCurrentFreeItem(tables);
        std::string label = "at t+" + std::to_string(s.now - t);
        EXPECT_EQ(info.CurrentFreeItem, tables.shop.FreeItemQueue[s.item]) << label;
        EXPECT_EQ(info.UnlockedNow, s.unlocked) << label;
        EXPECT_EQ(info.LastUnlockSeconds, s.secondsLeft) << label;
    }
    EXPECT_EQ(shop.FreeItemsQueue(), (std::vector<int>{0, 1, 2}));

    ShopData read;
    read.Deserialize(shop.Serialize(), {});
    EXPECT_EQ(read.Serialize(), shop.Serialize());
}

TEST(ShopData, AnEmptyOrShrunkTableIsSafe) {
    ClockWorld clock;
    clock.SetNow(500);
    DesignTables tables;

    ShopData empty;
    LogCapture::ExpectError("has no free items");
    FreeItemInfo none = empty.GetCurrentFreeItem(tables);
    EXPECT_EQ(none.CurrentFreeItem, nullptr);
    EXPECT_FALSE(none.UnlockedNow);
    // An empty table has no entry to move on to, so the index has to stay at 0.
    empty.SetNextFreeItem(tables);
    EXPECT_EQ(empty.FreeItemIndex(), 0);

    tables.shop.FreeItemQueue.push_back(DesignTables::Design(tables.items.Resource("id-item-wood"), 1));
    tables.shop.FreeItemQueue.push_back(DesignTables::Design(tables.items.Resource("id-item-stone"), 1));
    // The table now has two entries, so each saved state fits it badly in its own way: position 4
    // is past the end, entry 3 names no row, and -1 lies before the start. Each must end at the
    // first item with the queue 0, 1.
    struct Case {
        const char* name;
        int index;
        std::vector<int> queue;
    } cases[] = {
        {"position past the queue", 4, {0, 1, 2, 3, 4}},
        {"entry past the table", 0, {3, 0, 1}},
        {"negative position", -1, {0, 1}},
    };
    for (const Case& c : cases) {
        ShopData shop;
        shop.Deserialize({c.index, c.queue, 400, 25}, {});
        // Deserialize was given no tables, so the saved state can be checked against the table
        // only in this call; the queue is therefore examined after it.
        FreeItemInfo info = shop.GetCurrentFreeItem(tables);
        EXPECT_EQ(info.CurrentFreeItem, tables.shop.FreeItemQueue[0]) << c.name;
        EXPECT_EQ(shop.FreeItemsQueue(), (std::vector<int>{0, 1})) << c.name;
    }
}
