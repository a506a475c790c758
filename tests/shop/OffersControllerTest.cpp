// The offers service over the real player service: which offers its triggers launch, keep and
// stop, the grants of a purchase, the special-offer shows and the start-up rotation.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "OffersFixture.h"
#include "data/items/ItemInventory.h"
#include "data/records/BuildingData.h"
#include "story/scenario/GameScenarioStepsSimple.h"

using namespace game;
using offerstest::Ids;
using offerstest::Offer;
using offerstest::OffersWorld;

namespace {

struct LaunchCase {
    const char* what;
    void (*configure)(OfferInfo&);
    Ids active;
    Ids preparing;
};

} // namespace

TEST(OffersController, ItsLaunchTestLaunchesOnlyWhatPasses) {
    // The player is at level 1 and the story at "s1" (of s0..s3).
    const LaunchCase cases[] = {
        {"no conditions", [](OfferInfo&) {}, {"id-offer-a"}, {}},
        {"started only by name", [](OfferInfo& o) { o.ManualControl = true; }, {}, {}},
        {"no purchase left", [](OfferInfo& o) { o.PurchaseLimit = 0; }, {}, {}},
        {"a level not reached", [](OfferInfo& o) { o.LaunchTriggerAfterPlayerLevel = 2; }, {}, {}},
        {"the level reached", [](OfferInfo& o) { o.LaunchTriggerAfterPlayerLevel = 1; }, {"id-offer-a"}, {}},
        {"a stop level reached", [](OfferInfo& o) { o.StopTriggerAfterPlayerLevel = 1; }, {}, {}},
        {"a stop level of 0 is none", [](OfferInfo& o) { o.StopTriggerAfterPlayerLevel = 0; }, {"id-offer-a"}, {}},
        {"a launch step ahead", [](OfferInfo& o) { o.LaunchTriggerAfterQuest = "s2"; }, {}, {}},
        {"the launch step running", [](OfferInfo& o) { o.LaunchTriggerAfterQuest = "s1"; }, {"id-offer-a"}, {}},
        {"a launch step the story lacks", [](OfferInfo& o) { o.LaunchTriggerAfterQuest = "lost"; }, {"id-offer-a"}, {}},
        {"the stop step running", [](OfferInfo& o) { o.StopTriggerAfterQuest = "s1"; }, {}, {}},
        {"a stop step ahead", [](OfferInfo& o) { o.StopTriggerAfterQuest = "s3"; }, {"id-offer-a"}, {}},
        {"a stop step the story lacks", [](OfferInfo& o) { o.StopTriggerAfterQuest = "lost"; }, {}, {}},
        {"waits for an offer not finished", [](OfferInfo& o) { o.LaunchTriggerIfOfferWithIdStopped = "id-offer-b"; }, {}, {}},
        {"waits for battles", [](OfferInfo& o) { o.LaunchTriggerAfterBattleCount = 3; }, {}, {"id-offer-a"}},
        {"a building not built", [](OfferInfo& o) { o.LaunchTriggerAfterBuildingsWithLevelBuilt.push_back({nullptr, 1}); }, {}, {}},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.what);
        OfferInfo a = Offer("id-offer-a");
        c.configure(a);
        OfferInfo b = Offer("id-offer-b");
        b.ManualControl = true;   // only there to be waited for: it never launches by itself
        OffersWorld w({a, b});
        w.controller->Setup();
        EXPECT_EQ(w.Active(), c.active);
        EXPECT_EQ(w.Preparing(), c.preparing);
        EXPECT_TRUE(w.Finished().empty());
    }
}

TEST(OffersController, AnyOneBuildingAtItsLevelLaunchesTheOffer) {
    OfferInfo a = Offer("id-offer-a");
    a.LaunchTriggerAfterBuildingsWithLevelBuilt = {{nullptr, 2}, {nullptr, 5}};
    OffersWorld w({a});
    w.controller->Setup();
    EXPECT_TRUE(w.Active().empty());
    auto workshop = std::make_shared<BuildingData>(w.gameData->GetBuilding("id-building-workshop"));
    w.player->AddCreatedBuilding(workshop);
    workshop->LevelUpNow();
    w.story->Activate("s1");
    EXPECT_TRUE(w.Active().empty()) << "level 1 of 2";
    workshop->LevelUpNow();
    w.story->Activate("s2");
    EXPECT_EQ(w.Active(), Ids{"id-offer-a"});
}

TEST(OffersController, ABattleTriggerCountsTheBattlesAfterThePreparation) {
    OfferInfo a = Offer("id-offer-a");
    a.LaunchTriggerAfterBattleCount = 3;
    OffersWorld w({a});
    w.player->OnBattleEnd(true);   // before the offer was prepared: it does not count
    w.controller->Setup();
    EXPECT_EQ(w.Preparing(), Ids{"id-offer-a"});
    int started = 0;
    auto token = w.controller->OnOfferStarted().Subscribe([&](const OfferInfo*) { ++started; });
    w.player->OnBattleEnd(true);
    w.player->OnBattleEnd(false);
    EXPECT_EQ(w.Preparing(), Ids{"id-offer-a"});
    EXPECT_EQ(started, 0);
    w.player->OnBattleEnd(true);
    EXPECT_TRUE(w.Preparing().empty());
    EXPECT_EQ(w.Active(), Ids{"id-offer-a"});
    EXPECT_EQ(started, 1);
}

// A stop lets the next offer of a chain launch inside the same update: each moves exactly once.
TEST(OffersController, AStopFinishesTheOfferOnceAndLaunchesTheOneWaitingForIt) {
    OfferInfo a = Offer("id-offer-a");
    a.StopTriggerAfterPlayerLevel = 3;
    OfferInfo b = Offer("id-offer-b");
    b.LaunchTriggerIfOfferWithIdStopped = "id-offer-a";
    OffersWorld w({a, b});
    w.controller->Setup();
    EXPECT_EQ(w.Active(), Ids{"id-offer-a"});
    Ids started, finished;
    auto s = w.controller->OnOfferStarted().Subscribe([&](const OfferInfo* o) { started.push_back(o->Id); });
    auto f = w.controller->OnOfferFinished().Subscribe([&](const OfferInfo* o) { finished.push_back(o->Id); });
    w.player->SetLevel(3);
    EXPECT_EQ(w.Finished(), Ids{"id-offer-a"});
    EXPECT_EQ(w.Active(), Ids{"id-offer-b"});
    EXPECT_EQ(started, Ids{"id-offer-b"});
    EXPECT_EQ(finished, Ids{"id-offer-a"});
    // Later updates change nothing.
    w.story->Activate("s2");
    w.player->SetLevel(4);
    EXPECT_EQ(w.Finished(), Ids{"id-offer-a"});
    EXPECT_EQ(w.Active(), Ids{"id-offer-b"});
}

// Before the story is set up or after its last step there is no step to stop an offer.
TEST(OffersController, WithoutARunningStepThePlayerKeepsTheOffers) {
    OfferInfo a = Offer("id-offer-a");
    a.StopTriggerAfterQuest = "s3";
    OffersWorld w({a});
    w.controller->Setup();
    ASSERT_EQ(w.Active(), Ids{"id-offer-a"});
    w.story->Activate("");
    w.player->SetLevel(2);
    EXPECT_EQ(w.Active(), Ids{"id-offer-a"});
    EXPECT_TRUE(w.Finished().empty());
}

TEST(OffersController, APurchaseGrantsTheContentOnceAndFinishesAtTheLimit) {
    OfferInfo a = Offer("id-offer-a");
    a.ContentHardCoins = 10;
    OfferInfo manual = Offer("id-offer-manual");
    manual.ManualControl = true;
    manual.ContentHardCoins = 99;
    OffersWorld w({a, manual});
    w.GiveItems("id-offer-a", "id-item-wood", 3);
    w.controller->Setup();

    w.controller->PurchaseOffer(w.Info("id-offer-a"));
    EXPECT_EQ(w.player->Coins().Value(), 10);
    EXPECT_EQ(w.player->Inventory().GetItemAmount("id-item-wood"), 3);
    EXPECT_EQ(w.Finished(), Ids{"id-offer-a"});
    // A second tap (a stale button) and an offer never started grant nothing.
    w.controller->PurchaseOffer(w.Info("id-offer-a"));
    w.controller->PurchaseOffer(w.Info("id-offer-manual"));
    EXPECT_EQ(w.player->Coins().Value(), 10);
    EXPECT_EQ(w.player->Inventory().GetItemAmount("id-item-wood"), 3);
}

// The game may stop between the grant's save and the finish's: the next run finishes the offer
// and grants nothing more.
TEST(OffersController, AGrantWhoseFinishWasNotSavedIsNotGrantedAgain) {
    OfferInfo a = Offer("id-offer-a");
    a.ContentHardCoins = 10;
    OffersWorld w({a});
    w.player->OffersData().AddActiveOffer(w.Info("id-offer-a"), *w.player);
    w.player->OffersData().ActiveOffers().front().PurchaseInc();
    w.controller->Setup();
    EXPECT_TRUE(w.Active().empty());
    EXPECT_EQ(w.Finished(), Ids{"id-offer-a"});
    w.controller->PurchaseOffer(w.Info("id-offer-a"));
    EXPECT_EQ(w.player->Coins().Value(), 0);
}

TEST(OffersController, AnOfferStartedByNameRunsOnceAndIsRecordedAsShown) {
    OfferInfo hero = Offer("id-offer-hero");
    hero.ManualControl = true;
    hero.IsSpecialOffer = true;
    OffersWorld w({hero});
    w.controller->Setup();
    EXPECT_TRUE(w.Active().empty());
    w.controller->ShowSpecialOfferNow("id-offer-hero");
    w.controller->ShowSpecialOfferNow("id-offer-hero");
    EXPECT_EQ(w.Active(), Ids{"id-offer-hero"});
    EXPECT_EQ(w.player->OffersData().LastShowedSpecialOfferIdOnStartup(), "id-offer-hero");
    EXPECT_GE(w.player->OffersData().ActiveOffers().front().LastSpecialShowTime(), 0);

    testsupport::LogCapture::ExpectError("Cannot find offer with id - id-offer-gone");
    w.controller->ShowSpecialOfferNow("id-offer-gone");
    EXPECT_EQ(w.Active(), Ids{"id-offer-hero"});
}

// The story's special-offer step reaches the same service.
TEST(OffersController, TheStorysOfferStepStartsItsOffer) {
    OfferInfo hero = Offer("id-offer-hero");
    hero.ManualControl = true;
    hero.IsSpecialOffer = true;
    OffersWorld w({hero});
    w.world.scene().FindFirst<GameContextRoot>()->container().BindInstance<IOffersController>(*w.controller);
    w.controller->Setup();
    auto& object = w.world.scene().CreateGameObject("OfferStep", nullptr, nullptr, false);
    auto& step = *object.AddComponent<GameScenarioStepShowSpecialOffer>();
    step.offerId = "id-offer-hero";
    step.ActivateNow();
    EXPECT_EQ(w.Active(), Ids{"id-offer-hero"});
}

TEST(OffersController, ASpecialOfferShowsAgainOnlyAfterADayAndASecond) {
    OfferInfo a = Offer("id-offer-a");
    a.IsSpecialOffer = true;
    OffersWorld w({a});
    w.controller->Setup();
    w.controller->ShowSpecialOfferWithoutDayCheck(w.Info("id-offer-a"));
    const int shown = w.player->OffersData().ActiveOffers().front().LastSpecialShowTime();
    w.world.AdvanceClock(86400);
    w.controller->ShowSpecialOffer(w.Info("id-offer-a"));
    EXPECT_EQ(w.player->OffersData().ActiveOffers().front().LastSpecialShowTime(), shown);
    w.world.AdvanceClock(1);
    w.controller->ShowSpecialOffer(w.Info("id-offer-a"));
    EXPECT_EQ(w.player->OffersData().ActiveOffers().front().LastSpecialShowTime(), shown + 86401);
    // A clock set back shows nothing until a real day has passed again.
    w.world.AdvanceClock(-3 * 86400);
    w.controller->ShowSpecialOffer(w.Info("id-offer-a"));
    EXPECT_EQ(w.player->OffersData().ActiveOffers().front().LastSpecialShowTime(), shown + 86401);
}

// A quest's experience raises the level and launches the offer while the quest step is still the
// current one; the story then moves on to a talk. The offer waits for the next quest step instead
// of showing under that talk.
TEST(OffersController, AnOfferALevelLaunchesAsAQuestEndsWaitsForTheNextQuest) {
    OfferInfo a = Offer("id-offer-a");
    a.IsSpecialOffer = true;
    a.LaunchTriggerAfterPlayerLevel = 2;
    OffersWorld w({a});
    w.story->quest = true;
    w.controller->Setup();
    EXPECT_TRUE(w.Active().empty());
    auto shownAt = [&] { return w.player->OffersData().ActiveOffers().front().LastSpecialShowTime(); };

    w.player->SetLevel(2);  // the quest step's last act...
    w.story->quest = false;  // ...then the story hands over to a dialogue
    ASSERT_EQ(w.Active(), Ids{"id-offer-a"});
    w.world.StepSeconds(3.0);
    EXPECT_LT(shownAt(), 0) << "not shown while the talk runs";

    w.story->quest = true;
    w.world.StepSeconds(1.0);
    EXPECT_GE(shownAt(), 0) << "shown once the story is on a quest again";
}

TEST(OffersController, EachStartShowsTheNextSpecialOffer) {
    OfferInfo a = Offer("id-offer-a"), b = Offer("id-offer-b"), c = Offer("id-offer-c");
    a.IsSpecialOffer = b.IsSpecialOffer = c.IsSpecialOffer = true;
    a.Weight = 10;
    b.Weight = 30;
    c.Weight = 20;   // shown b, c, a
    OffersWorld w({a, b, c});
    w.story->quest = true;
    w.controller->Setup();   // nothing stored yet: the first
    auto last = [&] { return w.player->OffersData().LastShowedSpecialOfferIdOnStartup(); };
    EXPECT_EQ(last(), "id-offer-b");
    for (const char* next : {"id-offer-c", "id-offer-a", "id-offer-b"}) {
        w.controller->ShowSpecialOfferOnStartup();
        EXPECT_EQ(last(), next);
    }
    // The one stored is no longer active: the second of the list.
    w.controller->FinishOffer(w.Info("id-offer-b"));
    w.controller->ShowSpecialOfferOnStartup();
    EXPECT_EQ(last(), "id-offer-a");
}
