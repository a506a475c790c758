// The offers' records in the player service, and the grant of an offer's content.
#include <gtest/gtest.h>

#include "ProfileFixture.h"
#include "data/items/Item.h"
#include "data/items/ItemInventory.h"
#include "data/items/Storage.h"
#include "data/records/OffersProfile.h"

using namespace game;
using namespace profiletest;

namespace {

// Each test starts from a freshly reset profile whose saves go to a recording repository, and
// shares one offer, `bundle`, that carries every kind of content the tests check except a
// character.
class PlayerOffersTest : public ::testing::Test, public ProfileWorld {
public:
    PlayerOffersTest() {
        // The repository is swapped before the reset, so that the reset cannot save to the
        // previous one. Clearing the list afterwards keeps the reset out of the tests' counts.
        logic->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&recording));
        logic->ResetPlayerProfile();
        recording.saved.clear();
        bundle.Id = "id-offer-bundle";
        bundle.ContentItems = {std::make_shared<const Item>(gameData->GetItemProfile("id-item-wood"), 12)};
        bundle.ContentOrderSlots = 1;
        bundle.ContentStorageSlots = 5;
        bundle.ContentHardCoins = 300;
        bundle.IsSpecialOffer = true;
    }
    // Steps the world first, so that a save put off until the next step is counted too. The count
    // runs on through a test, so compare it with an earlier value.
    size_t Saves() {
        world.Step();
        return recording.saved.size();
    }
    std::vector<std::string> Ids(const std::vector<OfferData>& list) const {
        std::vector<std::string> ids;
        for (const OfferData& o : list) ids.push_back(o.Id());
        return ids;
    }

    // Member initialisers run before the constructor's body, which already uses this reference;
    // `world` belongs to a base class and exists by then.
    RecordingRepository& recording = world.CreateWith<RecordingRepository>("Recording");
    OfferInfo bundle;
};

} // namespace

TEST_F(PlayerOffersTest, OffersMoveFromListToListWithoutNeedingTheStepBefore) {
    OffersData& offers = logic->OffersData();
    logic->StartOffer(bundle);   // never prepared
    logic->StartOffer(bundle);
    EXPECT_EQ(Ids(offers.ActiveOffers()), (std::vector<std::string>{"id-offer-bundle", "id-offer-bundle"}));

    logic->RemoveDiscount(bundle);
    EXPECT_TRUE(offers.ActiveOffers()[0].IsFullPrice());
    EXPECT_FALSE(offers.ActiveOffers()[1].IsFullPrice());   // the first record is the one acted on

    logic->FinishOffer(bundle);
    logic->FinishOffer(bundle);
    logic->FinishOffer(bundle);   // no longer active: still finished once more
    EXPECT_TRUE(offers.ActiveOffers().empty());
    EXPECT_EQ(offers.FinishedOffers().size(), 3u);

    logic->PrepareOffer(bundle);
    EXPECT_EQ(Ids(offers.PreparingOffers()), (std::vector<std::string>{"id-offer-bundle"}));
    logic->StartOffer(bundle);
    EXPECT_TRUE(offers.PreparingOffers().empty());
    // One save per call: two starts, one discount removal, three finishes, one preparation and one
    // more start make 8. The finish that found nothing active saves as well.
    EXPECT_EQ(Saves(), 8u);
}

TEST_F(PlayerOffersTest, OnlyAnActiveSpecialOfferRecordsItsShowing) {
    OfferInfo plain = bundle;
    plain.IsSpecialOffer = false;
    logic->StartOffer(plain);
    const size_t before = Saves();
    logic->ShowSpecialOffer(plain);
    OfferInfo other = bundle;
    other.Id = "id-offer-other";
    logic->ShowSpecialOffer(other);   // special, but not active
    EXPECT_EQ(Saves(), before);
    EXPECT_EQ(logic->OffersData().ActiveOffers()[0].LastSpecialShowTime(), -1);

    // `bundle` has the same id as `plain`, so it finds the record started above; only the special
    // flag in the argument differs.
    logic->ShowSpecialOffer(bundle);
    EXPECT_EQ(Saves(), before + 1);
    EXPECT_NE(logic->OffersData().ActiveOffers()[0].LastSpecialShowTime(), -1);
    EXPECT_EQ(logic->OffersData().LastShowedSpecialOfferIdOnStartup(), "id-offer-bundle");
}

TEST_F(PlayerOffersTest, ContentIsGrantedOnlyForAnActiveOffer) {
    EXPECT_EQ(logic->AddOfferContent(bundle), nullptr);
    EXPECT_EQ(logic->Coins().Value(), 0);

    logic->StartOffer(bundle);
    // Slots are read before the grant because the content adds to what the new profile already
    // has.
    const int slots = logic->OrderSlots().Value();
    const int open = logic->Inventory().DefaultStorage()->OpenSlots();
    OfferData* granted = logic->AddOfferContent(bundle);
    ASSERT_NE(granted, nullptr);
    EXPECT_EQ(granted->PurchasedTimes(), 1);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-wood"), 12);
    EXPECT_EQ(logic->OrderSlots().Value(), slots + 1);
    EXPECT_EQ(logic->Inventory().DefaultStorage()->OpenSlots(), open + 5);
    EXPECT_EQ(logic->Coins().Value(), 300);

    OfferInfo hero = bundle;
    hero.Id = "id-offer-hero";
    hero.ContentItems.clear();
    hero.ContentCharacter = gameData->GetCharacter("id-character-oskar");
    logic->StartOffer(hero);
    logic->AddOfferContent(hero);   // Oskar is there already: still one record
    // The reset profile already holds Wren and Oskar, so a duplicate would make this 3.
    EXPECT_EQ(logic->Characters().size(), 2u);
}
