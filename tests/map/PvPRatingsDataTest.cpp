#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "LogCapture.h"
#include "core/DateTimeHelper.h"
#include "data/saves/PvPRatingsData.h"
#include "engine/core/Random.h"
#include "engine/platform/Prefs.h"
#include "tests/map/PvPFixture.h"

using game::PvPRatingsData;
using game::PvPRatingsDataItem;
using pvptest::PvPWorld;

namespace {

constexpr const char* kKey = "ratings_top30";

struct RatingsWorld : PvPWorld {
    RatingsWorld() {
        // The names pool lives for a run of the game; every test is a run of its own.
        PvPRatingsDataItem::FakeNames().clear();
        PvPRatingsDataItem::FakeNamesFilled() = false;
    }
    nlohmann::ordered_json Stored() { return nlohmann::ordered_json::parse(engine::Prefs::GetString(kKey)); }
};

std::vector<std::pair<std::string, int>> MadeUpRows(const PvPRatingsData& table) {
    std::vector<std::pair<std::string, int>> rows;
    for (const auto& item : table.Items()) {
        if (!item.Me()) rows.emplace_back(item.PlayerName(), item.BattleRating());
    }
    return rows;
}

} // namespace

// The first load makes thirty made-up rows and stores them without the player's; a second load
// within the hour reads the same rows back.
TEST(PvPRatingsDataTest, FirstLoadMakesAndStoresThirtyRows) {
    RatingsWorld w;
    const auto first = w.logic->FillFakeRatingsData();
    ASSERT_EQ(first->Items().size(), 31u);
    int mine = 0;
    for (const auto& item : first->Items()) {
        if (item.Me()) {
            ++mine;
            EXPECT_EQ(item.PlayerName(), w.logic->PlayerName().Value() + " (You)");
        } else {
            EXPECT_GT(item.BattleRating(), 0);
            EXPECT_GE(item.BattlesCount(), 1);
            EXPECT_LE(item.BattlesCount(), 30);
        }
    }
    EXPECT_EQ(mine, 1);
    for (size_t i = 1; i < first->Items().size(); ++i) {
        EXPECT_GE(first->Items()[i - 1].BattleRating(), first->Items()[i].BattleRating());
    }

    const nlohmann::ordered_json stored = w.Stored();
    ASSERT_EQ(stored["Items"].size(), 30u);
    EXPECT_EQ(stored["Items"][0].begin().key(), "CountBattles");
    EXPECT_EQ(engine::Prefs::GetString(kKey).find("(You)"), std::string::npos);

    w.world.AdvanceClock(1800);
    const auto second = w.logic->FillFakeRatingsData();
    EXPECT_EQ(MadeUpRows(*second), MadeUpRows(*first));
    EXPECT_EQ(second->LastUpdateTime(), first->LastUpdateTime());
}

// Whole hours are played and the minutes past the last one carry over.
TEST(PvPRatingsDataTest, HourlyProgressCarriesTheMinutesOver) {
    RatingsWorld w;
    const int created = w.logic->FillFakeRatingsData()->LastUpdateTime();
    struct Step {
        int advance;
        int expectedShift;
    };
    const Step steps[] = {{2 * 3600 + 600, 7200}, {2400, 7200}, {3000, 10800}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.advance);
        w.world.AdvanceClock(s.advance);
        const auto table = w.logic->FillFakeRatingsData();
        EXPECT_EQ(table->LastUpdateTime(), created + s.expectedShift);
        EXPECT_EQ(w.Stored()["LastUpdateTime"], created + s.expectedShift);
    }
}

TEST(PvPRatingsDataTest, ClockSetBackPlaysNoHour) {
    RatingsWorld w;
    const auto table = w.logic->FillFakeRatingsData();
    const auto rows = MadeUpRows(*table);
    game::PvPRatingsData copy = *table;
    w.world.AdvanceClock(-3 * 3600);
    EXPECT_FALSE(copy.RecalcProgressForAll(*w.gameData));
    // made-up rows only: the player's row is left out of the comparison
    EXPECT_EQ(MadeUpRows(copy), rows);
}

// A long absence replays at most a day of hours at once; the update time still catches up.
TEST(PvPRatingsDataTest, LongAbsenceIsBounded) {
    RatingsWorld w;
    const PvPRatingsData start = *w.logic->FillFakeRatingsData();
    const int created = start.LastUpdateTime();
    const int64_t createdMs = w.world.nowMs;
    constexpr int kHour = PvPRatingsData::UPDATE_RATINGS_TABLE_INTERVAL_IN_SECONDS;
    constexpr int kTenYears = 10 * 365 * 24 * kHour;

    // The made-up rows after `seconds` away, each replay drawing the same numbers.
    const engine::Random before = engine::Random::Shared();
    auto rowsAfter = [&](int seconds) {
        PvPRatingsData table = start;
        w.world.nowMs = createdMs + int64_t{seconds} * 1000;
        engine::Random::Shared().Seed(20260101);
        EXPECT_TRUE(table.RecalcProgressForAll(*w.gameData));
        EXPECT_EQ(table.LastUpdateTime(), created + seconds / kHour * kHour) << seconds;
        return MadeUpRows(table);
    };
    const auto day = rowsAfter(24 * kHour);
    EXPECT_NE(day, MadeUpRows(start));
    EXPECT_NE(rowsAfter(23 * kHour), day) << "the day's last hour is played";
    EXPECT_EQ(rowsAfter(25 * kHour), day) << "an hour past the day is not";
    EXPECT_EQ(rowsAfter(kTenYears), day);
    engine::Random::Shared() = before;

    // Through the profile, the stored table's time catches up all the same.
    w.world.nowMs = createdMs + int64_t{kTenYears} * 1000;
    const auto table = w.logic->FillFakeRatingsData();
    EXPECT_EQ(table->LastUpdateTime(), created + kTenYears);
    EXPECT_EQ(w.Stored()["LastUpdateTime"], created + kTenYears);
}

TEST(PvPRatingsDataTest, PlayerLeadsATie) {
    RatingsWorld w;
    game::ServerPlayerPvPInfo record = w.Pvp().Serialize();
    record.BattleRating = 120;
    w.LoadState(record);
    engine::Prefs::SetString(kKey, R"({"LastUpdateTime":0,"Items":[{"CountBattles":30,"Name":"Agnes","BattleRating":120},)"
                                   R"({"CountBattles":30,"Name":"Bo","BattleRating":300}]})");
    const auto table = w.logic->FillFakeRatingsData();
    ASSERT_EQ(table->Items().size(), 3u);
    EXPECT_EQ(table->Items()[0].PlayerName(), "Bo");
    EXPECT_TRUE(table->Items()[1].Me());
    EXPECT_EQ(table->Items()[2].PlayerName(), "Agnes");
}

// A setting that holds no table is replaced by a new one rather than break the ratings screen.
TEST(PvPRatingsDataTest, UnreadableSettingIsRegenerated) {
    for (const char* text : {"not json", R"({"LastUpdateTime":"soon","Items":[]})", R"({"Items":[{"Name":7}]})", "[]"}) {
        SCOPED_TRACE(text);
        RatingsWorld w;
        testsupport::LogCapture::ExpectError("stored ratings table cannot be read");
        engine::Prefs::SetString(kKey, text);
        const auto table = w.logic->FillFakeRatingsData();
        EXPECT_EQ(table->Items().size(), 31u);
        EXPECT_EQ(w.Stored()["Items"].size(), 30u);
    }
}

// Rating constants that never lift a made-up row above 0 leave a short table instead of hanging.
TEST(PvPRatingsDataTest, ConstantsThatNeverRaiseARatingDoNotHang) {
    RatingsWorld w;
    const_cast<game::GDM_PvP&>(w.Settings()).Constant_k = 0.5f;
    testsupport::LogCapture::ExpectError("ratings table is short");
    const auto table = w.logic->FillFakeRatingsData();
    ASSERT_EQ(table->Items().size(), 1u);
    EXPECT_TRUE(table->Items()[0].Me());
}

TEST(PvPRatingsDataTest, NamesListTakesTheLastFieldOfEachLine) {
    EXPECT_EQ(PvPRatingsDataItem::ParseFakeNames("1\tde\t Agnes \r\nBo\n\n3\t\t\n  \nCleo"),
              (std::vector<std::string>{"Agnes", "Bo", "Cleo"}));
    EXPECT_TRUE(PvPRatingsDataItem::ParseFakeNames("").empty());
}

// Without names every row is "Player" and six digits; with names they are never repeated.
TEST(PvPRatingsDataTest, MadeUpNames) {
    RatingsWorld w;
    const auto table = w.logic->FillFakeRatingsData();
    const std::regex generated("Player[1-9][0-9]{5}");
    for (const auto& [name, rating] : MadeUpRows(*table)) EXPECT_TRUE(std::regex_match(name, generated)) << name;

    RatingsWorld named;
    PvPRatingsDataItem::FakeNames() = {"Agnes", "Bo", "Cleo", "Dag"};
    PvPRatingsDataItem::FakeNamesFilled() = true;
    const auto withNames = named.logic->FillFakeRatingsData();
    std::map<std::string, int> seen;
    for (const auto& [name, rating] : MadeUpRows(*withNames)) {
        if (!std::regex_match(name, generated)) ++seen[name];
    }
    for (const auto& [name, count] : seen) EXPECT_EQ(count, 1) << name;
    EXPECT_FALSE(seen.empty());
}
