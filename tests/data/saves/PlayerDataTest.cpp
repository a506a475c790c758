/*
 * Checks how the player's profile passes between the saved record, the live service and its file.
 * Tests mostly feed a fixture record to Deserialize, read the live values, then compare what
 * Serialize or Save gives back. ProfileWorld supplies the service, the repository and a clock the
 * tests move by hand, and NewService stands for the next run of the game over the same file and
 * preferences. Save and Load return tasks, so they are driven through Wait before their results
 * are read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "LogCapture.h"
#include "ProfileFixture.h"
#include "core/DateTimeHelper.h"
#include "data/items/ItemInventory.h"
#include "engine/async/CompletionSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"

using namespace game;
using namespace profiletest;
using testsupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// What the game writes at the moment of a save, on top of the state it saves.
ServerPlayer AsWrittenNow(ServerPlayer record) {
    // Both stamps are taken when this is called, so call it before the clock moves on from the
    // Serialize it is compared with; otherwise the times differ although the profile is the same.
    record.ClientTime = DateTimeHelper::GetNowSeconds();
    record.ClientVersion = engine::Application::version();
    return record;
}

class PlayerDataTest : public ::testing::Test, public ProfileWorld {
public:
    // The final file's path; the temporary file and the backup are looked for at names derived
    // from it.
    std::string ProfilePath() const { return repo->FullPath(); }
};

} // namespace

TEST_F(PlayerDataTest, FixtureProfileRoundTripsThroughTheProfileAndItsFile) {
    const ServerPlayer fixture = FixtureRecord();
    // A profile of level 0 is refused by Save, so the round trip through the file below needs a
    // fixture with a real level.
    ASSERT_EQ(fixture.Level, 7);
    logic->Deserialize(fixture, SerializerParams{});

    // In memory: every part written back as it was read, but for the castle's items, which were
    // saved without unique ids and were given new ones.
    const ServerPlayer written = logic->Serialize();
    ServerPlayer expected = AsWrittenNow(fixture);
    ASSERT_EQ(written.CastleInfo.RepairPhases.size(), expected.CastleInfo.RepairPhases.size());
    for (size_t p = 0; p < expected.CastleInfo.RepairPhases.size(); ++p) {
        // Taken by reference so that the ids copied in the loop land in the expected record
        // itself.
        auto& items = expected.CastleInfo.RepairPhases[p].UsedItems;
        ASSERT_EQ(written.CastleInfo.RepairPhases[p].UsedItems.size(), items.size());
        for (size_t i = 0; i < items.size(); ++i) {
            // The new ids can't be known beforehand, so they are copied from the written record to
            // let the whole texts be compared. The copy would also hide an item left without an
            // id, hence the check that it is not empty.
            EXPECT_EQ(items[i].UniqId, "");
            items[i].UniqId = written.CastleInfo.RepairPhases[p].UsedItems[i].UniqId;
            EXPECT_NE(items[i].UniqId, "");
        }
    }
    // Comparing the JSON texts covers each field the writer puts out, without listing them here.
    EXPECT_EQ(WriteProfileJson(written), WriteProfileJson(expected));

    // The values landed where the screens read them.
    EXPECT_EQ(logic->PlayerId(), "5f0c2a9e-device");
    EXPECT_EQ(logic->PlayerName().Value(), "Wren \"the Bold\" Ashby");
    EXPECT_EQ(logic->Level().Value(), 7);
    EXPECT_EQ(logic->Coins().Value(), 1250);
    EXPECT_EQ(logic->Experience().Value(), 3310);
    EXPECT_EQ(logic->OrderSlots().Value(), 5);
    EXPECT_EQ(logic->GameScenarioStep().Value(), 18);
    EXPECT_EQ(logic->EpisodeQuest().Value(), IPlayerData::EpisodeQuestPair(1, 3));
    EXPECT_EQ(logic->LastSavedTime(), 193554000);
    EXPECT_EQ(logic->Inventory().GetItemAmount("id-item-wood"), 42);
    EXPECT_EQ(logic->Inventory().Storages().size(), 2u);
    // An assertion, not an expectation, because the next line indexes the first character.
    ASSERT_EQ(logic->Characters().size(), fixture.Characters.size());
    EXPECT_EQ(logic->Characters()[0]->Hp().Value(), 812.25f);
    EXPECT_EQ(logic->Buildings().size(), fixture.Buildings.size());
    EXPECT_EQ(logic->CustomObjects().size(), fixture.CustomObjects.size());
    EXPECT_EQ(logic->AdventureMapsData().VisitedPoi(), fixture.AdventureMap.VisitedPoi);
    EXPECT_EQ(logic->OrderRecords().size(), fixture.Orders.size());

    // Through the file: a second service loads what the first saved, and saves it the same.
    auto saved = Wait(logic->Save());
    ASSERT_TRUE(saved.success) << saved.error;
    PlayerLogic* next = NewService();
    auto loaded = Wait(next->Load());
    ASSERT_TRUE(loaded.success) << loaded.error;
    EXPECT_FALSE(next->IsFirstStart());
    // The castle items' new ids are in the file by now, so the second service has to keep them;
    // giving new ones again would make the texts differ.
    EXPECT_EQ(WriteProfileJson(next->Serialize()), WriteProfileJson(logic->Serialize()));
}

TEST_F(PlayerDataTest, SaveOfAnEmptyProfileIsRefusedAndWritesNothing) {
    ServerPlayer levelZero = FixtureRecord();
    // The level alone makes this record count as empty: the rest is still the full fixture.
    levelZero.Level = 0;
    PlayerLogic* readEmpty = NewService();
    readEmpty->Deserialize(levelZero, SerializerParams{});

    // Two ways to be empty: a service that has read nothing yet, and one that has read a record of
    // level 0.
    for (PlayerLogic* empty : {logic, readEmpty}) {
        auto result = Wait(empty->Save());
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, "Profile is empty.");
    }
    // Gives a write that was put off to a later frame the time to show up before the files are
    // looked for.
    world.StepSeconds(0.5);
    EXPECT_FALSE(fs::exists(ProfilePath()));
    EXPECT_FALSE(fs::exists(ProfilePath() + ".tmp"));
    EXPECT_FALSE(fs::exists(engine::BackupPath(ProfilePath())));
}

TEST_F(PlayerDataTest, SaveTakesItsSnapshotAtTheCallAndPassesTheRepositorysAnswerOn) {
    auto& recording = world.CreateWith<RecordingRepository>("Recording");
    // The recorder takes the place of the file repository: it gives the answer set by the test and
    // keeps the records handed to it.
    logic->SetRepository(engine::Ref<IRepository<ServerPlayer>>(&recording));
    logic->Deserialize(FixtureRecord(), SerializerParams{});

    recording.answer = RepositorySaveResult::Fail("No space left on device");
    engine::Task<engine::Result<void>> first = logic->Save();
    // The profile changes after Save was called but before its task is waited for. The first saved
    // record must still hold 1250 hard coins, not 9999.
    logic->Deserialize([] {
        ServerPlayer richer = FixtureRecord();
        richer.HardCoins = 9999;
        return richer;
    }(), SerializerParams{});
    auto answer = Wait(std::move(first));
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.error, "No space left on device");

    recording.answer = RepositorySaveResult::Ok();
    EXPECT_TRUE(Wait(logic->Save()).success);
    // The failed save is recorded too: it reached the repository, and the failure is the
    // repository's own answer.
    ASSERT_EQ(recording.saved.size(), 2u);
    EXPECT_EQ(recording.saved[0].HardCoins, 1250);
    EXPECT_EQ(recording.saved[1].HardCoins, 9999);
}

TEST_F(PlayerDataTest, FailedLoadLeavesTheProfileAndCountsAsAFirstStart) {
    auto missing = Wait(logic->Load());
    EXPECT_FALSE(missing.success);
    EXPECT_EQ(missing.error, "File is not exist.");
    EXPECT_TRUE(logic->IsFirstStart());
    EXPECT_EQ(logic->Level().Value(), 0);
    EXPECT_EQ(logic->LastSavedTime(), 0);

    // Nothing has been saved yet, so the folder may not be there; create_directories also accepts
    // one that exists.
    fs::create_directories(fs::path(ProfilePath()).parent_path());
    WriteBytes(ProfilePath(), FixtureText());
    // The same service loads again, so the first-start flag must follow the latest load and not
    // stick after a failure.
    auto found = Wait(logic->Load());
    EXPECT_TRUE(found.success);
    EXPECT_FALSE(logic->IsFirstStart());
    EXPECT_EQ(logic->Level().Value(), 7);
    EXPECT_EQ(logic->LastSavedTime(), 193554000);
}

TEST_F(PlayerDataTest, SubscribersSeeTheLoadedValuesAndEveryViewIsOverTheSameValue) {
    std::vector<int> levels;
    std::vector<std::string> names;
    std::vector<IPlayerData::EpisodeQuestPair> quests;
    const IPlayerData& data = *logic;
    auto a = data.Level().Subscribe([&](const int& v) { levels.push_back(v); });
    auto b = data.PlayerName().Subscribe([&](const std::string& v) { names.push_back(v); });
    auto c = data.EpisodeQuest().Subscribe([&](const IPlayerData::EpisodeQuestPair& v) { quests.push_back(v); });
    // Same address: the interface and the service hand out one observable, so a subscriber through
    // either sees the same changes.
    EXPECT_EQ(&data.Level(), &logic->Level());

    logic->Deserialize(FixtureRecord(), SerializerParams{});
    // Subscribing delivers the current value at once (0), and the load then adds 7. Exactly two
    // entries also means that the load publishes the level once.
    EXPECT_EQ(levels, (std::vector<int>{0, 7}));
    EXPECT_EQ(names, (std::vector<std::string>{"", "Wren \"the Bold\" Ashby"}));
    EXPECT_EQ(quests.back(), IPlayerData::EpisodeQuestPair(1, 3));

    // The list members are copies: changing one leaves the profile as it is.
    std::vector<std::string> removed = data.RemovedResourceIds();
    removed.push_back("res-extra");
    // The local copy has one entry more than the profile's list, hence the minus one.
    EXPECT_EQ(data.RemovedResourceIds().size(), removed.size() - 1);
    // The callbacks write into vectors local to this test, while the profile belongs to the
    // fixture and outlives them, so they are detached before the vectors go.
    a.Dispose();
    b.Dispose();
    c.Dispose();
}

TEST_F(PlayerDataTest, EpisodeAndQuestReadMissingEntriesAsZeroAndWriteNoNegativePart) {
    struct Case {
        std::vector<int> saved;
        IPlayerData::EpisodeQuestPair read;
    };
    // A missing entry reads as 0 and entries past the second are dropped: {2} gives (2, 0), and
    // {4, 5, 6} gives (4, 5).
    const Case cases[] = {{{1, 3}, {1, 3}}, {{2}, {2, 0}}, {{}, {0, 0}}, {{4, 5, 6}, {4, 5}}};
    for (const Case& c : cases) {
        ServerPlayer record = FixtureRecord();
        record.EpisodeQuest = c.saved;
        logic->Deserialize(record, SerializerParams{});
        EXPECT_EQ(logic->EpisodeQuest().Value(), c.read) << c.saved.size();
    }

    // A new profile has no quest yet (-1): it is written as 0, and reported one higher.
    logic->ResetPlayerProfile();
    CommonParameters before;
    logic->SetCommonParams(before);
    EXPECT_EQ(before.EpisodeId, 1);
    EXPECT_EQ(before.QuestId, 0);
    const ServerPlayer written = logic->Serialize();
    EXPECT_EQ(written.EpisodeQuest, (std::vector<int>{0, 0}));
    logic->Deserialize(written, SerializerParams{});
    CommonParameters after;
    logic->SetCommonParams(after);
    // The -1 does not survive the save: it was written as 0, so the quest is now reported as 0 + 1
    // = 1, where the same profile reported 0 before.
    EXPECT_EQ(after.QuestId, 1);
}

TEST_F(PlayerDataTest, NamedParametersKeepTheirOrderAndOneValueEach) {
    ServerPlayer record = FixtureRecord();
    // The repeated name keeps the place of its first entry and takes the value of its last:
    // location_index stays ahead of story_flag, with "2".
    record.Parameters = {{"location_index", "1"}, {"story_flag", "yes"}, {"location_index", "2"}};
    logic->Deserialize(record, SerializerParams{});
    EXPECT_EQ(logic->NamedParameters(), (StringMap{{"location_index", "2"}, {"story_flag", "yes"}}));
    EXPECT_EQ(logic->Serialize().Parameters,
              (std::vector<ServerPlayerParameter>{{"location_index", "2"}, {"story_flag", "yes"}}));

    record.Parameters.clear();
    // Reading a record replaces the parameters of the one before; an empty list must not leave the
    // old ones behind.
    logic->Deserialize(record, SerializerParams{});
    EXPECT_TRUE(logic->NamedParameters().empty());
    EXPECT_TRUE(logic->Serialize().Parameters.empty());
}

TEST_F(PlayerDataTest, CreatedToolsCountsOfAnEmptyListBecomeTwentyZerosAndStay) {
    ServerPlayer record = FixtureRecord();
    record.CreatedToolsCounts.clear();
    logic->Deserialize(record, SerializerParams{});
    const std::vector<int> zeros(20, 0);
    EXPECT_EQ(logic->GetCreatedToolsCounts(), zeros);
    EXPECT_EQ(logic->Serialize().CreatedToolsCounts, zeros);

    // Only an empty list is filled up: one with three entries keeps its length and is not padded
    // to twenty.
    record.CreatedToolsCounts = {3, 0, 1};
    logic->Deserialize(record, SerializerParams{});
    EXPECT_EQ(logic->CreatedToolsCounts(), (std::vector<int>{3, 0, 1}));
}

TEST_F(PlayerDataTest, SessionCounterGrowsByOneAtEachRunsFirstEvent) {
    logic->Deserialize(FixtureRecord(), SerializerParams{});
    CommonParameters first, again;
    // The counter moves at a service's first call only; the second call reports the same session.
    logic->SetCommonParams(first);
    logic->SetCommonParams(again);
    EXPECT_EQ(first.SessionId, 1);
    EXPECT_EQ(again.SessionId, 1);
    EXPECT_EQ(engine::Prefs::GetInt("SessionId"), 1);

    EXPECT_EQ(first.PlayerId, "5f0c2a9e-device");
    EXPECT_EQ(first.ClientVersion, engine::Application::version());
    EXPECT_EQ(first.Platform, "android");
    // Episode and quest are counted from 0 in the profile and from 1 in the report: the fixture's
    // (1, 3) becomes 2 and 4.
    EXPECT_EQ(first.EpisodeId, 2);
    EXPECT_EQ(first.QuestId, 4);
    EXPECT_EQ(first.FPSMin, 0);

    // The next run's service counts on from the stored value.
    CommonParameters nextRun;
    NewService()->SetCommonParams(nextRun);
    EXPECT_EQ(nextRun.SessionId, 2);
    EXPECT_EQ(engine::Prefs::GetInt("SessionId"), 2);
}

TEST(PlayerDataTimestamp, IsMonthFirstWithAtLeastTwoDigitsOfMilliseconds) {
    struct Case {
        int month, day, year, hour, minute, second, ms;
        const char* text;
    };
    // Milliseconds are padded to two digits, not three: 6 gives "06" and 999 stays whole. The year
    // is padded to four, so 999 gives "0999".
    const Case cases[] = {
        {1, 2, 2026, 3, 4, 5, 6, "01-02-2026 03:04:05.06"},
        {12, 31, 2025, 23, 59, 59, 999, "12-31-2025 23:59:59.999"},
        {7, 9, 999, 0, 0, 0, 0, "07-09-0999 00:00:00.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerData::FormatClientTimestamp(c.month, c.day, c.year, c.hour, c.minute, c.second, c.ms), c.text);
    }
}

TEST_F(PlayerDataTest, AnalyticsTimestampIsTheLocalTimeOfTheGameClock) {
    const char* oldTz = std::getenv("TZ");
    // Copied at once, because setenv may invalidate the text getenv points to; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = oldTz ? oldTz : "";
    // In the POSIX form the sign counts westwards, so "+2" means local time is UTC minus two
    // hours. The C library takes the change up at tzset.
    setenv("TZ", "UTC+2", 1);   // two hours behind UTC
    tzset();
    // The world's clock starts at midnight UTC on 1 January 2026. 1234 ms later it is
    // 00:00:01.234, which two hours to the west is still 22:00:01.234 on 31 December.
    world.nowMs += 1234;
    CommonParameters params;
    logic->SetCommonParams(params);
    // The zone belongs to the whole process, so it is put back before the check, and a variable
    // that was not set is removed again instead of being left empty.
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    EXPECT_EQ(params.ClientTimestamp, "12-31-2025 22:00:01.234");
}
