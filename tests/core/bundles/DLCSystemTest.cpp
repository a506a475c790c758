/*
 * Drives DLCSystem and its DLCItems through whole game runs against a server folder: request a
 * bundle, pump until the handler recorded by Answers is called, then check the item's status, the
 * stored preferences and the bundle. An item goes from Nothing (0) to LoadedStart (1) to
 * LoadedFinished (2), and falls back to Nothing when an attempt fails with no bundle held. Runs
 * started from one Home share its data and cache folders, which lets the tests act out closing the
 * game, going offline and starting again.
 */
#include <gtest/gtest.h>

#include "BundleTestHome.h"
#include "LogCapture.h"
#include "core/bundles/BundleLoadSteps.h"
#include "core/bundles/DLCItem.h"
#include "core/bundles/DLCSystem.h"
#include "engine/net/Http.h"
#include "engine/platform/Prefs.h"

using namespace game;
using bundletest::Answers;
using bundletest::Home;
using bundletest::Pack;
using bundletest::GameRun;
using testsupport::LogCapture;

namespace {

// Each Id differs from its main object's name, so a lookup by the wrong key finds nothing. The
// second item's bundle is never published by these tests.
constexpr const char* kScene = R"({"roots": [
    {"name": "DLCSystem", "components": {"DLCSystem": {"dlcItems": ["#battle", "#pvp"]}}, "children": [
        {"name": "Battle", "id": "battle", "components": {"DLCItem": {
            "Id": "battle-id", "MainSceneObjectName": "Battle", "bundlePath": "Battle"}}},
        {"name": "BattlePvP", "id": "pvp", "components": {"DLCItem": {
            "Id": "pvp-id", "MainSceneObjectName": "BattlePvP", "bundlePath": "Maps/BattlePvP"}}}
    ]},
    {"name": "Caller"}
]})";

// The fixture outlives the runs, which are locals of the test bodies, so the home is there for as
// long as a run uses it.
struct DLCTest : ::testing::Test {
    DLCTest() { home.WriteScene("DLC", kScene); }

    std::unique_ptr<GameRun> Start() { return std::make_unique<GameRun>(home, "DLC"); }
    static DLCItem& Battle(GameRun& run) { return *run.world.scene().Find("DLCSystem/Battle", true)->GetComponent<DLCItem>(); }
    // The fallback of -1 sets an item that never stored a status apart from one that stored
    // Nothing, which is 0.
    static int StoredStatus(const char* id) { return engine::Prefs::GetInt(std::string("DLCItemStatus_") + id, -1); }

    Home home;
};

} // namespace

TEST_F(DLCTest, AFirstLoadOnlineStoresTheVersionAndFinishes) {
    home.Publish("Battle", Pack());
    auto run = Start();
    Answers answers;
    run->Find<DLCSystem>().LoadBundleByMainSceneObjectName("Battle", answers.Record());
    // No step has run since the request, so the status is set and stored within the call itself. A
    // load that is cut off later can then be recognised at the next start.
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::LoadedStart);
    EXPECT_EQ(StoredStatus("battle-id"), 1);

    ASSERT_TRUE(run->Pump([&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers.ok(0));
    ASSERT_NE(answers.bundle(0), nullptr);
    EXPECT_EQ(answers.bundle(0)->mainObjectName(), "Battle");
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::LoadedFinished);
    EXPECT_EQ(StoredStatus("battle-id"), 2);
    EXPECT_EQ(engine::Prefs::GetString(AssetBundleHashKey("Battle")), answers.bundle(0)->versionHash());
    EXPECT_FALSE(Battle(*run).IsCallPending(DLCItem::kRetryCallName));
}

TEST_F(DLCTest, ALoadedBundleIsTheSameObjectForTheRestOfTheRunEvenWhenTheNextRequestFails) {
    home.Publish("Battle", Pack());
    auto run = Start();
    Answers answers;
    auto& dlc = run->Find<DLCSystem>();
    dlc.LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 1; }));

    // The server now offers a new version whose archive does not match its manifest.
    engine::PackedBundle next = Pack(2);
    home.Publish("Battle", next);
    // Has to follow Publish, which would put the proper archive back. The manifest of revision 2
    // stays, while the archive's last byte no longer fits it.
    home.Tamper("Battle", next);
    LogCapture::ExpectError("Refused bundle 'Battle'");
    dlc.LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers.ok(1));
    // Compares the objects, not their versions. Answers still holds the first bundle, so its
    // address cannot have been freed and used again.
    EXPECT_EQ(answers.bundle(1), answers.bundle(0));
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::LoadedFinished);
}

TEST_F(DLCTest, OfflineAfterAnOnlineRunTheCachedBundleLoads) {
    home.Publish("Battle", Pack());
    std::string version;
    {
        auto first = Start();
        Answers answers;
        first->Find<DLCSystem>().LoadBundle("battle-id", answers.Record());
        ASSERT_TRUE(first->Pump([&] { return answers.size() == 1; }));
        ASSERT_TRUE(answers.ok(0));
        version = answers.bundle(0)->versionHash();
    }
    home.Unpublish();
    auto second = Start();
    Answers answers;
    second->Find<DLCSystem>().LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(second->Pump([&] { return answers.size() == 1; }));
    ASSERT_TRUE(answers.ok(0));
    EXPECT_EQ(answers.bundle(0)->versionHash(), version);
    EXPECT_EQ(Battle(*second).status(), DLCItemStatus::LoadedFinished);
}

TEST_F(DLCTest, OfflineOnAFirstRunEveryRetryReportsToTheSameHandlerUntilOneSucceeds) {
    auto run = Start();
    Answers answers;
    run->Find<DLCSystem>().LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers.ok(0));
    EXPECT_EQ(answers.bundle(0), nullptr);
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::Nothing);
    EXPECT_EQ(StoredStatus("battle-id"), 0);
    EXPECT_FALSE(engine::Prefs::HasKey(AssetBundleHashKey("Battle")));

    // Nothing happens before the 30 s are up; then a new attempt fails the same way.
    run->world.StepSeconds(29.5);
    EXPECT_FALSE(Battle(*run).IsLoading());
    EXPECT_EQ(answers.size(), 1u);
    // 29.5 + 0.5 makes the full 30 s. The test does not ask again, so the second answer comes from
    // the retry, which kept the first request's handler.
    run->world.StepSeconds(0.5);
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 2; }));
    EXPECT_FALSE(answers.ok(1));

    home.Publish("Battle", Pack());
    run->world.StepSeconds(30.0);
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 3; }));
    EXPECT_TRUE(answers.ok(2));
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::LoadedFinished);
    // Answered: no more retries, and the handler is not called again.
    run->world.StepSeconds(31.0);
    // 31 s is longer than a whole retry interval, so a retry left pending would show up here as a
    // fourth answer or as a load under way.
    EXPECT_EQ(answers.size(), 3u);
    EXPECT_FALSE(Battle(*run).IsLoading());
}

TEST_F(DLCTest, ALoadCutOffByClosingTheGameResumesAtTheNextStartUnasked) {
    home.Publish("Battle", Pack());
    {
        // What a run killed during the load leaves behind.
        auto killed = Start();
        // 1 is what LoadedStart stores. This run never requests a load, so the next one has only
        // the stored status to go by.
        engine::Prefs::SetInt("DLCItemStatus_battle-id", 1);
        killed->world.Step();
    }
    auto next = Start();
    DLCItem& battle = Battle(*next);
    // Start has already stepped once and LoadBundle was not called in this run, so the item took
    // the load up from its stored status.
    EXPECT_TRUE(battle.IsLoading());
    ASSERT_TRUE(next->Pump([&] { return battle.status() == DLCItemStatus::LoadedFinished; }));
    ASSERT_EQ(DLCItem::dictAssetBundles().count("Battle"), 1u);
    // The other item was not loading and stays untouched.
    EXPECT_EQ(StoredStatus("pvp-id"), -1);

    // A later request reports the bundle already held.
    Answers answers;
    next->Find<DLCSystem>().LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(next->Pump([&] { return answers.size() == 1; }));
    EXPECT_EQ(answers.bundle(0), DLCItem::dictAssetBundles().at("Battle").get());
}

TEST_F(DLCTest, EveryCallerWaitingIsAnsweredOnceAndAnOwnersNewerHandlerReplacesItsOlderOne) {
    home.Publish("Battle", Pack());
    auto run = Start();
    auto& dlc = run->Find<DLCSystem>();
    engine::GameObject* caller = run->world.scene().Find("Caller", true);
    engine::Component* owner = caller->GetComponent<engine::Transform>();
    Answers first, replaced, newest;
    dlc.LoadBundle("battle-id", first.Record());
    dlc.LoadBundle("battle-id", replaced.Record(), owner);
    // Asks by object name instead of by Id, yet reaches the same item with the same owner, so it
    // takes the place of the request above. The first request has no owner and is kept.
    dlc.LoadBundleByMainSceneObjectName("Battle", newest.Record(), owner);
    ASSERT_TRUE(run->Pump([&] { return first.size() == 1 && newest.size() == 1; }));
    run->world.Step(3);
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(newest.size(), 1u);
    EXPECT_EQ(replaced.size(), 0u);
    EXPECT_TRUE(first.ok(0));
    EXPECT_EQ(first.bundle(0), newest.bundle(0));
}

TEST_F(DLCTest, AHandlerWhoseOwnerIsGoneIsNotCalled) {
    home.Publish("Battle", Pack());
    auto run = Start();
    engine::GameObject& caller = *run->world.scene().Find("Caller", true);
    Answers answers, other;
    run->Find<DLCSystem>().LoadBundle("battle-id", answers.Record(), &caller.transform());
    run->Find<DLCSystem>().LoadBundle("battle-id", other.Record());
    // Happens before any further step, so the load finishes after the owner is gone. The handler
    // without an owner shows that the load itself still went through.
    run->world.scene().DestroyNow(caller);
    ASSERT_TRUE(run->Pump([&] { return other.size() == 1; }));
    EXPECT_EQ(answers.size(), 0u);
}

TEST_F(DLCTest, AnIdOrMainObjectNoItemHasIsRefusedAtOnce) {
    auto run = Start();
    auto& dlc = run->Find<DLCSystem>();
    struct Case {
        const char* what;
        bool byName;
    };
    // An object name given as an Id, an Id given as an object name, and an empty Id. Each must be
    // answered inside the call, since no step runs before the checks.
    for (Case c : {Case{"Battle", false}, Case{"battle-id", true}, Case{"", false}}) {
        SCOPED_TRACE(c.what);
        Answers answers;
        if (c.byName) dlc.LoadBundleByMainSceneObjectName(c.what, answers.Record());
        else dlc.LoadBundle(c.what, answers.Record());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers.ok(0));
        EXPECT_EQ(answers.bundle(0), nullptr);
    }
    dlc.LoadBundle("nothing", nullptr);  // no handler: nothing to answer
    EXPECT_FALSE(Battle(*run).IsLoading());
}

TEST_F(DLCTest, ATamperedDownloadIsNeverUsedNorItsVersionRemembered) {
    engine::PackedBundle packed = Pack();
    home.Publish("Battle", packed);
    home.Tamper("Battle", packed);
    LogCapture::ExpectError("Refused bundle 'Battle'");
    auto run = Start();
    Answers answers;
    run->Find<DLCSystem>().LoadBundle("battle-id", answers.Record());
    ASSERT_TRUE(run->Pump([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers.ok(0));
    EXPECT_EQ(Battle(*run).status(), DLCItemStatus::Nothing);
    // A successful load stores its version under this key, so a missing key shows that the refused
    // archive left no version behind.
    EXPECT_FALSE(engine::Prefs::HasKey(AssetBundleHashKey("Battle")));
    EXPECT_EQ(DLCItem::dictAssetBundles().count("Battle"), 0u);
}

TEST(DLCSystemRequestHash, OnlyASucceededRequestWithAValidManifestNamesAVersion) {
    engine::PackedBundle packed = Pack();
    auto response = [](engine::HttpOutcome outcome, std::string body) {
        engine::HttpResponse r;
        r.outcome = outcome;
        r.body = std::move(body);
        return r;
    };
    EXPECT_EQ(DLCSystem::GetRequestHash(response(engine::HttpOutcome::Success, packed.manifestJson)),
              packed.manifest.version);
    // In turn: a body that is no valid manifest although it has a hash line, an empty body, and a
    // valid manifest under a failed outcome. The last shows that the outcome counts whatever the
    // body holds.
    for (const engine::HttpResponse& bad :
         {response(engine::HttpOutcome::Success, "a\nb\nc\nd\ne\nHash: 0123456789abcdef0123456789abcdef\n"),
          response(engine::HttpOutcome::Success, ""),
          response(engine::HttpOutcome::HttpError, packed.manifestJson)}) {
        EXPECT_EQ(DLCSystem::GetRequestHash(bad), "");
    }
}

TEST_F(DLCTest, AStartLoaderPreloadsItsItemThroughTheBoundService) {
    home.Publish("Battle", Pack());
    home.WriteScene("Preload", R"({"roots": [
        {"name": "GameContextRoot", "components": {"GameContextRoot": {}}},
        {"name": "DLCSystem", "components": {"DLCSystem": {"dlcItems": ["#battle"]}}, "children": [
            {"name": "Battle", "id": "battle", "components": {"DLCItem": {
                "Id": "battle-id", "MainSceneObjectName": "Battle", "bundlePath": "Battle"}}}]},
        {"name": "Preloader", "components": {"DLCItemStartLoader": {"Id": "battle-id"}}}
    ]})");
    LogCapture::ExpectError("Cannot bind ");  // the other services are not in this scene
    GameRun run(home, "Preload");
    DLCItem& battle = Battle(run);
    // The test itself asks for nothing: DLCItemStartLoader requests its Id through the service
    // bound in this scene, and the load is under way once the GameRun constructor has stepped.
    EXPECT_TRUE(battle.IsLoading());
    ASSERT_TRUE(run.Pump([&] { return battle.status() == DLCItemStatus::LoadedFinished; }));
    EXPECT_EQ(DLCItem::dictAssetBundles().count("Battle"), 1u);
}
