/*
 * Pins down how save records turn into JSON and back, and how positions and mining infos are
 * spelled as texts inside them. Records have two spellings: the file form is indented and writes
 * absent nested records as empty ones, while the network form is compact and writes them as null.
 * Most checks go round in a circle: read a text, look at the fields, write the record and read or
 * compare again. Reading is lenient about single values, which fall back to defaults with a
 * warning count, but strict about the text as a whole, which must be one well-formed JSON object.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "core/analytics/AnalyticsEvent.h"
#include "data/saves/RecordText.h"
#include "data/saves/SaveJson.h"

using namespace game;
using testsupport::LogCapture;

namespace {

// Opened as binary so that line ends arrive untouched, which the byte comparison relies on. A file
// that cannot be opened gives an empty string, not an exception.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/data/fixtures/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses EXPECT because gtest's ASSERT macros return without a value and do not compile in a
// function that returns one. After a failed read the caller goes on with a default record.
ServerPlayer ReadOk(std::string_view text) {
    auto read = ReadProfileJson(text);
    EXPECT_TRUE(read.success) << read.error;
    return read.record;
}

} // namespace

// The fixture fills every record of the tree the way the game writes it: all arrays, items of each
// class, orders with stages and mining infos, an order without an actor, an enemy without a
// weapon, an opponent without a reward.
TEST(SaveJson, FixtureProfileReadsAndWritesBackByteForByte) {
    const std::string fixture = ReadFixture("profile.json");
    // An empty text here means that the fixture was not found, which would otherwise show up as a
    // puzzling parse error.
    ASSERT_FALSE(fixture.empty());
    auto read = ReadProfileJson(fixture);
    ASSERT_TRUE(read.success) << read.error;
    EXPECT_EQ(read.warnings, 0);
    // Byte equality also fixes key order, indentation and number spelling, so a change to the
    // writer that only alters the layout fails here.
    EXPECT_EQ(WriteProfileJson(read.record), fixture);

    // The values landed in their fields.
    const ServerPlayer& p = read.record;
    EXPECT_EQ(p.PlayerName, "Wren \"the Bold\" Ashby");
    EXPECT_EQ(p.Level, 7);
    EXPECT_EQ(p.OrderSlots, 5);
    EXPECT_EQ(p.EpisodeQuest, (std::vector<int>{1, 3}));
    ASSERT_EQ(p.Inventory.Items.size(), 4u);
    EXPECT_EQ(p.Inventory.Items[2].Class, RecordClassNames::ItemSpeedup);
    EXPECT_EQ(p.Inventory.Items[2].Parameters[1].Value, "Universal");
    EXPECT_EQ(p.Inventory.Storages[0].Slots[1].Amount, 2);
    // Exact comparison is intended: the decimal in the file has to give the same float as the
    // literal.
    EXPECT_EQ(p.Characters[0].AfterBattleHP, 0.1f);
    EXPECT_EQ(RecordTextToVector(p.Characters[0].Pos), engine::Vector3(12.5f, 0.f, -3.25f));
    ASSERT_EQ(p.Orders.size(), 2u);
    // After a file is read, an absent actor is present as an empty record, so testing the optional
    // itself would be true for these three alike.
    EXPECT_TRUE(HoldsActor(p.Orders[0].Actor));
    EXPECT_FALSE(HoldsActor(p.Orders[0].PrevActor));
    EXPECT_FALSE(HoldsActor(p.Orders[1].Actor));
    EXPECT_EQ(p.Orders[0].Stages[1].LastActionTime, 7.3f);
    EXPECT_EQ(p.Orders[0].ActionParameters.ForCompleteOrder[1].ParamType, 1);
    EXPECT_EQ(p.Orders[1].ReqEqType, -1);
    auto infos = ReadMiningInfos(p.Orders[0].Parameters[0].Value);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].RequiredItemId, "id-item-stone-axe");
    EXPECT_EQ(infos[1].TakedItems[0].Id, "id-item-resin");
    EXPECT_EQ(RecordTextToTile(p.AdventureMap.TilesMapData[0].Pos), (engine::Vector2Int{3, -2}));
    // A tile location equal to a default one is how the file says that there is no current tile.
    EXPECT_EQ(p.AdventureMap.CurrentLocationTile, ServerPlayerTileLocation{});
    EXPECT_EQ(p.AdventureMap.BossPoi[0].Hp, 0.35f);
    EXPECT_EQ(p.OffersInfo.PreparingOffers[0].LastSpecialShowTime, -1);
    EXPECT_EQ(p.CastleInfo.RepairPhases[1].UsedItems[0].Id, "id-item-plank");
    EXPECT_TRUE(HoldsOpponent(p.PvPInfo.TutorialOpponent));
    EXPECT_TRUE(HoldsItem(p.PvPInfo.TutorialOpponent->Enemies[0].WeaponItem));
    EXPECT_FALSE(HoldsItem(p.PvPInfo.TutorialOpponent->Enemies[1].WeaponItem));
    EXPECT_TRUE(HoldsReward(p.PvPInfo.TutorialOpponent->Reward));
    EXPECT_FALSE(HoldsReward(p.PvPInfo.ActiveOpponents[0].Reward));
    EXPECT_EQ(p.Parameters[0].Name, "location_index");
    EXPECT_EQ(p.CreatedToolsCounts[2], 3);
}

TEST(SaveJson, NewRecordIsWrittenWithEveryKeyAndNothingAsDefaults) {
    ServerPlayer fresh;
    ServerPlayerOrder2 order;   // no actor
    ServerPlayerPvPOpponentEnemy unarmed;
    fresh.Orders.push_back(order);
    // Takes the tutorial opponent away explicitly, so that the writer meets an absent record and
    // not an empty one.
    fresh.PvPInfo.TutorialOpponent.reset();
    fresh.PvPInfo.ActiveOpponents.push_back({});
    fresh.PvPInfo.ActiveOpponents[0].Enemies.push_back(unarmed);

    // Parsing the text again lets the checks address single keys without depending on the layout.
    auto json = nlohmann::ordered_json::parse(WriteProfileJson(fresh));
    EXPECT_EQ(json["EpisodeQuest"], nlohmann::json::parse("[0, 0]"));
    EXPECT_EQ(json["OrderSlots"], 4);
    // A new record starts with 20 counters, and they are written out even though they are zero.
    EXPECT_EQ(json["CreatedToolsCounts"].size(), 20u);
    EXPECT_EQ(json["Parameters"], nlohmann::json::array());
    // The order has no actor, yet the file holds an actor with empty texts. Readers of the file
    // therefore find the same keys whether or not there is one.
    EXPECT_EQ(json["Orders"][0]["Actor"]["Id"], "");
    EXPECT_EQ(json["Orders"][0]["Actor"]["Pos"], "");
    EXPECT_EQ(json["PvPInfo"]["TutorialOpponent"]["POIId"], "");
    EXPECT_EQ(json["PvPInfo"]["TutorialOpponent"]["Reward"]["Items"], nlohmann::json::array());
    EXPECT_EQ(json["PvPInfo"]["ActiveOpponents"][0]["Enemies"][0]["WeaponItem"]["Class"], "");
    EXPECT_EQ(json["AdventureMap"]["CurrentLocationTile"]["AreAnimalsOnLocation"], false);
    EXPECT_EQ(json["AdventureMap"]["CurrentLocationTile"]["WoodSaturationCoeff"], 0.0);
    // No null anywhere in a file.
    EXPECT_EQ(WriteProfileJson(fresh).find("null"), std::string::npos);
}

TEST(SaveJson, MissingKeysReadAsTheRecordDefaults) {
    struct Case {
        const char* name;
        const char* json;
        // Each row judges its record with a predicate, since the rows look at quite different
        // parts of the tree.
        std::function<bool(const ServerPlayer&)> holds;
    };
    // A key that is missing must leave the member as the record's constructor set it: 4 order
    // slots, 20 zero counters and two zero quests, not 0 or an empty array. That lets profiles
    // without such a key load with usable values.
    const Case cases[] = {
        {"empty object is a new record", "{}",
         [](const ServerPlayer& p) { return WriteProfileJson(p) == WriteProfileJson(ServerPlayer{}); }},
        {"OrderSlots", R"({"Level": 3})", [](const ServerPlayer& p) { return p.Level == 3 && p.OrderSlots == 4; }},
        {"CreatedToolsCounts", R"({"Level": 3})",
         [](const ServerPlayer& p) { return p.CreatedToolsCounts == std::vector<int>(20, 0); }},
        {"EpisodeQuest", R"({"Level": 3})", [](const ServerPlayer& p) { return p.EpisodeQuest == std::vector<int>{0, 0}; }},
        {"RemoveResourceIds", R"({"Level": 3})", [](const ServerPlayer& p) { return p.RemoveResourceIds.empty(); }},
        {"item Parameters", R"({"Inventory": {"Items": [{"Id": "id-item-wood"}]}})",
         [](const ServerPlayer& p) {
             return p.Inventory.Items.size() == 1 && p.Inventory.Items[0].Id == "id-item-wood" &&
                    p.Inventory.Items[0].Parameters.empty() && p.Inventory.Items[0].Amount == 0;
         }},
        // As the file writes them: after a file is read, no nested record is absent.
        {"order without Actor key", R"({"Orders": [{"Id": "o"}]})",
         [](const ServerPlayer& p) {
             // The optionals are set although the JSON has no such keys. Code that runs after a
             // file load must ask HoldsActor, because a set optional does not mean that there is
             // an actor.
             return p.Orders.size() == 1 && p.Orders[0].Actor && p.Orders[0].PrevActor && !HoldsActor(p.Orders[0].Actor);
         }},
        {"adventure map without its tile", R"({"AdventureMap": {"MapIndex": 2}})",
         [](const ServerPlayer& p) {
             return p.AdventureMap.MapIndex == 2 && p.AdventureMap.CurrentLocationTile == ServerPlayerTileLocation{};
         }},
        {"no opponent", R"({"PvPInfo": {"BattleRating": 9}})",
         [](const ServerPlayer& p) {
             // The filling goes down the levels: the missing opponent is created, and inside it a
             // reward that likewise holds nothing.
             return p.PvPInfo.BattleRating == 9 && !HoldsOpponent(p.PvPInfo.TutorialOpponent) &&
                    p.PvPInfo.TutorialOpponent->Reward && !HoldsReward(p.PvPInfo.TutorialOpponent->Reward);
         }},
    };
    for (const Case& c : cases) {
        ServerPlayer read = ReadOk(c.json);
        EXPECT_TRUE(c.holds(read)) << c.name;
        // Compares records and not texts, because the short input and the full text written from
        // it differ.
        EXPECT_EQ(ReadOk(WriteProfileJson(read)), read) << c.name;   // and what it saves reads back alike
    }
}

TEST(SaveJson, FloatsReadBackBitExact) {
    // Covers the edges of the type: the smallest and largest magnitudes, both zeros, and
    // neighbours of 1 and 0.1 that too few digits would merge. From 16777216 upwards floats lie 2
    // apart, so 16777216 and 16777218 are adjacent.
    const float values[] = {0.1f, 1.f / 3.f, 7.3f, 812.25f, 16777216.f, 16777218.f, 123456.789f, 1e-7f, FLT_MIN,
                            std::numeric_limits<float>::denorm_min(), FLT_MAX, -FLT_MAX, -0.f, 0.f, -2.5e-38f,
                            std::nextafter(1.f, 2.f), std::nextafter(0.1f, 0.f)};
    for (float value : values) {
        ServerPlayerCharacter character;
        character.Energy = value;
        // The negated value doubles the coverage of signs without a second list.
        character.Hp = -value;
        auto read = ReadRecordJson<ServerPlayerCharacter>(WriteRecordJson(character, JsonForm::File));
        ASSERT_TRUE(read.success);
        // Compares bits because == treats 0 and -0 as equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(read.record.Energy), std::bit_cast<uint32_t>(value)) << value;
        EXPECT_EQ(std::bit_cast<uint32_t>(read.record.Hp), std::bit_cast<uint32_t>(-value)) << value;
    }
    // And the shortest decimal is what the file says.
    ServerPlayerCharacter character;
    character.Energy = 0.1f;
    // Widened to double, 0.1f would be spelled 0.10000000149011612. The comma in the pattern makes
    // sure that the number ends after 0.1.
    EXPECT_NE(WriteRecordJson(character, JsonForm::File).find("\"Energy\": 0.1,"), std::string::npos);
}

TEST(SaveJson, ValuesOfTheWrongKindKeepDefaultsAndNumbersConvert) {
    struct Case {
        const char* name;
        std::string json;
        // Whether the reader should count a warning. Harmless conversions and null do not; a value
        // of the wrong kind or out of range does.
        bool warns;
        std::function<bool(const ServerPlayer&)> holds;
    };
    // Decimals are cut towards zero for an int, so 12.9 gives 12 and -3.7 gives -3. Elements that
    // cannot be read become defaults instead of being dropped: [1, "x", 3, null] reads as 1, 0, 3,
    // 0, because code that indexes the array would otherwise see the 3 in the wrong place.
    // Out-of-range numbers stop at the limit, so 1e12 becomes INT_MAX and does not wrap.
    const Case cases[] = {
        {"null is the default", R"({"OrderSlots": null, "PlayerName": null, "Inventory": null})", false,
         [](const ServerPlayer& p) { return p.OrderSlots == 4 && p.PlayerName.empty(); }},
        {"decimal for an int", R"({"Level": 7.0, "HardCoins": 12.9, "BattlesCount": -3.7})", false,
         [](const ServerPlayer& p) { return p.Level == 7 && p.HardCoins == 12 && p.BattlesCount == -3; }},
        {"int for a float", R"({"Characters": [{"Energy": 41, "Hp": -2}]})", false,
         [](const ServerPlayer& p) { return p.Characters[0].Energy == 41.f && p.Characters[0].Hp == -2.f; }},
        {"text for an int", R"({"Level": "seven", "HardCoins": 5})", true,
         [](const ServerPlayer& p) { return p.Level == 0 && p.HardCoins == 5; }},
        {"number for a text", R"({"PlayerName": 42, "PlayerId": "a"})", true,
         [](const ServerPlayer& p) { return p.PlayerName.empty() && p.PlayerId == "a"; }},
        {"number for a record", R"({"Inventory": 5, "VanInfo": {"Level": 2}})", true,
         [](const ServerPlayer& p) { return p.Inventory == ServerPlayerInventory{} && p.VanInfo.Level == 2; }},
        {"text for an array", R"({"EpisodeQuest": "1,3"})", true,
         [](const ServerPlayer& p) { return p.EpisodeQuest == std::vector<int>{0, 0}; }},
        {"bad element keeps its place", R"({"CreatedToolsCounts": [1, "x", 3, null]})", true,
         [](const ServerPlayer& p) { return p.CreatedToolsCounts == std::vector<int>{1, 0, 3, 0}; }},
        {"bad record element keeps its place", R"({"Characters": [5, {"Id": "a"}]})", true,
         [](const ServerPlayer& p) { return p.Characters.size() == 2 && p.Characters[0].Id.empty() && p.Characters[1].Id == "a"; }},
        {"number for a bool", R"({"VanInfo": {"Unlocked": 1}})", true,
         [](const ServerPlayer& p) { return !p.VanInfo.Unlocked; }},
        {"object for an optional record", R"({"Orders": [{"Actor": [1]}]})", true,
         [](const ServerPlayer& p) { return !HoldsActor(p.Orders[0].Actor); }},
        {"beyond 32 bits clamps", R"({"HardCoins": 1e12, "Experience": -99999999999, "Level": 18446744073709551615})", true,
         [](const ServerPlayer& p) { return p.HardCoins == INT_MAX && p.Experience == INT_MIN && p.Level == INT_MAX; }},
        {"beyond a float clamps", R"({"Characters": [{"Energy": 1e300, "Hp": -1e300}]})", true,
         [](const ServerPlayer& p) { return p.Characters[0].Energy == FLT_MAX && p.Characters[0].Hp == -FLT_MAX; }},
        {"unknown keys are ignored", R"({"Level": 2, "Mystery": {"a": [1, 2]}, "Inventory": {"Extra": true}})", false,
         [](const ServerPlayer& p) { return p.Level == 2; }},
        {"byte-order mark", "\xEF\xBB\xBF{\"Level\": 5}", false, [](const ServerPlayer& p) { return p.Level == 5; }},
        // The profile's object and 127 arrays inside it: as deep as a text may go. Brackets inside
        // a text are letters, not nesting.
        {"nested to the limit", "{\"Level\": 2, \"Mystery\": " + std::string(127, '[') + std::string(127, ']') +
                                    ", \"Note\": \"" + std::string(300, '[') + "\"}",
         false, [](const ServerPlayer& p) { return p.Level == 2; }},
    };
    for (const Case& c : cases) {
        auto read = ReadProfileJson(c.json);
        // A bad value must not fail the whole read, so success is required even for the rows that
        // warn.
        ASSERT_TRUE(read.success) << c.name << ": " << read.error;
        EXPECT_TRUE(c.holds(read.record)) << c.name;
        // Compares only whether there were warnings; the exact count is left open.
        EXPECT_EQ(read.warnings > 0, c.warns) << c.name;
        // Once defaults and clamped values are in the record, saving and reading it again must
        // change nothing more.
        EXPECT_EQ(ReadOk(WriteProfileJson(read.record)), read.record) << c.name;
    }
    // The row with "seven" leaves this line in the log: a warning names the key it is about, so a
    // damaged profile can be traced.
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "Level is not a number"));
}

TEST(SaveJson, TextsThatAreNotARecordFailWithAReason) {
    // Some texts are broken JSON; others, such as 42, null and [1, 2], are valid JSON but not an
    // object. The row with 128 arrays inside the profile's object is one level past the limit, and
    // 100000 brackets must end in an error, not in an exhausted stack. The bytes C3 28 are
    // malformed UTF-8. The last row passes its length because a plain literal would end at the
    // zero byte and hide the garbage behind it.
    const std::string cases[] = {
        "", "   ", "{", "{\"Level\": 3", "{\"Level\": 3,}", "not json", "[1, 2]", "42", "\"profile\"", "null",
        std::string(100000, '['), "{\"Level\": 3, \"Mystery\": " + std::string(128, '[') + std::string(128, ']') + "}",
        "{\"PlayerName\": \"\xC3\x28\"}",
        std::string("{\"Level\": 3}\0garbage", 21)};
    for (const std::string& text : cases) {
        auto read = ReadProfileJson(text);
        // The message is cut to 40 characters because one text is 100000 long.
        EXPECT_FALSE(read.success) << text.substr(0, 40);
        EXPECT_FALSE(read.error.empty());
        // A failed read hands back a default record, with no leftovers such as the Level 3 that
        // some texts hold before they break.
        EXPECT_EQ(read.record, ServerPlayer{});
    }
}

// A profile written by a newer game: classes and keys this build does not know.
TEST(SaveJson, UnknownClassRecordsAreKeptAndUnknownKeysOfKnownRecordsDropped) {
    const std::string newer = ReadFixture("profile-newer-game.json");
    auto read = ReadProfileJson(newer);
    ASSERT_TRUE(read.success) << read.error;
    // Unknown classes and keys are expected in such a file and do not count as damage.
    EXPECT_EQ(read.warnings, 0);
    const ServerPlayer& p = read.record;

    // The records still read as records: ids are kept, unknown ones included.
    EXPECT_EQ(p.Inventory.Items[1].Id, "id-item-moonstone");
    // An unknown id in a known class is an ordinary record, so no raw JSON is kept for it. Only an
    // unknown class fills UnknownClassJson, which the writer needs to give the record back
    // unchanged.
    EXPECT_TRUE(p.Inventory.Items[1].UnknownClassJson.empty());
    EXPECT_EQ(p.Inventory.Items.back().Id, "id-item-lucky-charm");
    EXPECT_FALSE(p.Inventory.Items.back().UnknownClassJson.empty());
    EXPECT_EQ(p.Orders[2].Id, "order-0003");
    EXPECT_FALSE(p.Orders[2].UnknownClassJson.empty());
    EXPECT_FALSE(p.Orders[1].Stages.back().UnknownClassJson.empty());

    // Saved back: unknown-class records exactly as they were, with their own keys (and without
    // the keys they never had); unknown keys of known records are gone.
    auto expected = nlohmann::ordered_json::parse(newer);
    // These four keys sit in records of known classes, from the profile itself down to an item.
    // They are removed from the expectation because the writer puts out known members only.
    for (const char* dropped : {"/Pets", "/Inventory/Items/1/Glow", "/Characters/0/Mood", "/AdventureMap/Weather"}) {
        nlohmann::ordered_json::json_pointer pointer(dropped);
        // Guards the test itself: if the fixture lost one of these keys, nothing would be shown
        // about dropping it.
        ASSERT_TRUE(expected.contains(pointer)) << dropped;
        expected[pointer.parent_pointer()].erase(pointer.back());
    }
    const std::string saved = WriteProfileJson(p);
    EXPECT_EQ(saved, expected.dump(4));

    // And it stays so through any number of loads and saves.
    EXPECT_EQ(WriteProfileJson(ReadOk(saved)), saved);
}

// The file text is written without a JSON tree; it must spell every value as the JSON library
// would, for the texts that need escaping or hold other than ASCII, and for odd floats.
TEST(SaveJson, FileTextSpellsTextsAndFloatsAsTheJsonLibraryDoes) {
    // The explicit length keeps the part after the zero byte. Two rows hold malformed UTF-8: one
    // is cut in the middle of a three-byte character, the other has bytes that UTF-8 does not use.
    const std::string texts[] = {
        "", "plain", "quote \" and back\\slash", "tab\tnew\nline\r\b\f", std::string("nul\0inside", 10),
        "\x01\x1f\x7f", "Ærø Łódź ёлка 🌲", "cut \xe2\x82", "\xff\xfe bad", "<color=#FF0000FF>red</color>",
    };
    const float floats[] = {0.f, -0.f, 0.1f, 1.f, 50.f, -2.5f, 1e-7f, 3.4e38f, 123456789.f, 1.17549435e-38f};
    // Ten texts with ten floats make 100 combinations.
    for (const std::string& text : texts) {
        for (float value : floats) {
            ServerPlayerAdventureMapBossInfo boss{text, value};
            ServerPlayerAdventureMap map;
            // Two equal bosses, so the separator between array elements is written as well as the
            // elements.
            map.BossPoi = {boss, boss};
            map.VisitedPoi = {text};
            // The parser rejects malformed UTF-8, so this line also shows that the network form
            // has already replaced the bad bytes.
            nlohmann::ordered_json expected = nlohmann::ordered_json::parse(WriteRecordJson(map, JsonForm::Network));
            // The network form holds the same values; the library's own pretty dump of them is
            // the file text.
            EXPECT_EQ(WriteRecordJson(map, JsonForm::File),
                      expected.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
                << text << " " << value;
        }
    }
}

TEST(SaveJson, NetworkFormIsCompactWithNullsForNothingAndMapsAsObjects) {
    ServerPlayerOrder2 order;
    order.Class = std::string(RecordClassNames::Order2Mining);
    order.Id = "o1";
    // Only the previous actor is set, so one order shows both spellings: null for the absent actor
    // and an object for the present one.
    order.PrevActor = ServerPlayerOrderActor2{"id-character-wren", 1, "", "o1", "(1.000, 0.000, 0.000)", true, false};
    const std::string orderJson = WriteRecordJson(order, JsonForm::Network);
    EXPECT_NE(orderJson.find(R"("Id":"o1","SecondId":"","OrderType":0,"OrderState":0,"Actor":null,"PrevActor":{"Id":"id-character-wren",)"),
              std::string::npos)
        << orderJson;
    EXPECT_EQ(orderJson.find('\n'), std::string::npos);
    // The form is passed to the reader as well. Here null stays an absent optional, so the order
    // comes back equal; reading in file form would fill in an empty actor.
    auto orderBack = ReadRecordJson<ServerPlayerOrder2>(orderJson, JsonForm::Network);
    EXPECT_EQ(orderBack.record, order);

    ServerPlayerPvPOpponentEnemy unarmed{12, "id-battle-raider-2", std::nullopt, {}};
    EXPECT_EQ(WriteRecordJson(unarmed, JsonForm::Network),
              R"({"BattlePower":12,"CharacterId":"id-battle-raider-2","WeaponItem":null,"ArmorItems":[]})");

    AnalyticsRequest request;
    AnalyticsEvent event;
    event.CommonParameters.PlayerId = "p1";
    event.CommonParameters.SessionId = 3;
    event.EventName = "UITap";
    // Key and value pairs become members of one JSON object, not an array of pairs.
    event.Parameters = {{"button_name", "Shop"}, {"screen", "Main"}};
    request.Events.push_back(event);
    // Compares the full text, so the names, the order and the empty defaults of this request are
    // fixed by this test.
    EXPECT_EQ(WriteRecordJson(request, JsonForm::Network),
              R"({"Events":[{"CommonParameters":{"ClientTimestamp":"","PlayerId":"p1","SessionId":3,"ClientVersion":"",)"
              R"("Platform":"","InternetMode":"","AttributionStatus":"","EpisodeId":0,"QuestId":0,"FPSMin":0,"FPSMax":0,)"
              R"("FPSAverage":0},"EventName":"UITap","Parameters":{"button_name":"Shop","screen":"Main"}}]})");
    EXPECT_EQ(ReadRecordJson<AnalyticsRequest>(WriteRecordJson(request, JsonForm::Network), JsonForm::Network).record,
              request);

    // A server's answer that lacks keys and holds nulls reads as defaults.
    auto answer = ReadRecordJson<ServerPlayer>(
        R"({"PlayerId":"p1","Level":4,"Orders":[{"Id":"o","Actor":null}],"PvPInfo":{"TutorialOpponent":null}})",
        JsonForm::Network);
    ASSERT_TRUE(answer.success);
    // A missing key gives the record's default of 4, the same as in the file form.
    EXPECT_EQ(answer.record.OrderSlots, 4);
    // Differs from a file load: the optional itself is empty, so code handling an answer has to
    // check it before looking inside.
    EXPECT_FALSE(answer.record.Orders[0].Actor);
    EXPECT_FALSE(answer.record.PvPInfo.TutorialOpponent);
}

TEST(SaveJson, MiningInfosAreCompactTextsJoinedByBars) {
    ServerPlayerItem wood{std::string(RecordClassNames::Item), "id-item-wood", "u1", 3, {}, {}};
    // The second id contains a bar, so the text cannot simply be split at every bar: the one
    // inside a JSON text belongs to the id.
    std::vector<ServerMiningInfo> infos = {{"id-item-stone-axe", {wood}, 1}, {"id|odd", {}, 0}};
    const std::string text = WriteMiningInfos(infos);
    EXPECT_EQ(text,
              R"({"RequiredItemId":"id-item-stone-axe","TakedItems":[{"Class":"Scripts.Data.Items.Item","Id":"id-item-wood",)"
              R"("UniqId":"u1","Amount":3,"Parameters":[]}],"ToolDamage":1}|{"RequiredItemId":"id|odd","TakedItems":[],"ToolDamage":0})");
    EXPECT_EQ(ReadMiningInfos(text), infos);
    // An empty text and an empty list stand for each other, without a warning case or a lone
    // separator.
    EXPECT_TRUE(ReadMiningInfos("").empty());
    EXPECT_TRUE(WriteMiningInfos({}).empty());

    // A damaged part is skipped; the others still read.
    auto partly = ReadMiningInfos(R"({"RequiredItemId":"a"}|{broken|{"ToolDamage":2})");
    ASSERT_EQ(partly.size(), 2u);
    EXPECT_EQ(partly[0].RequiredItemId, "a");
    EXPECT_EQ(partly[1].ToolDamage, 2);
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "mining info"));
}

TEST(RecordText, VectorsHaveThreeDecimalsAndReadBack) {
    struct Case {
        engine::Vector3 value;
        const char* text;
    };
    // The third row covers rounding: -0.0001 becomes 0.000 without a minus sign, 359.9996 rounds
    // up to 360.000, and 1234.5678 ends in .568.
    const Case cases[] = {
        {{1.5f, 0.f, -2.25f}, "(1.500, 0.000, -2.250)"},
        {{0.f, 0.f, 0.f}, "(0.000, 0.000, 0.000)"},
        {{-0.0001f, 359.9996f, 1234.5678f}, "(0.000, 360.000, 1234.568)"},
        {{1.5f, -2.f, 0.25f}, "(1.500, -2.000, 0.250)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorToRecordText(c.value), c.text);
        engine::Vector3 back = RecordTextToVector(c.text);
        // Half of the last written decimal is the most that rounding to three places can take
        // away.
        EXPECT_NEAR(back.x, c.value.x, 0.0005f);
        EXPECT_NEAR(back.y, c.value.y, 0.0005f);
        EXPECT_NEAR(back.z, c.value.z, 0.0005f);
    }
    // Loose forms the converter has always accepted: blanks anywhere, extra parts ignored.
    EXPECT_EQ(RecordTextToVector("(1,2,3)"), engine::Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(RecordTextToVector("( 1.5 , -2 , 0.25, 9 )"), engine::Vector3(1.5f, -2.f, 0.25f));
    // An empty text means that no position was saved and reads as the origin.
    EXPECT_EQ(RecordTextToVector(""), engine::Vector3());
    // Malformed positions read as the origin, with a warning, and never throw.
    for (const char* bad : {"(1.5, x, 2)", "(1, 2)", "(", "1.5, 2, 3", "(nan, 1, 2)", "(1e99, 0, 0)"}) {
        EXPECT_EQ(RecordTextToVector(bad), engine::Vector3()) << bad;
    }
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "Position text is malformed"));
}

TEST(RecordText, TilePositionsHaveBlanksInsideTheBrackets) {
    EXPECT_EQ(TileToRecordText({3, -2}), "( 3, -2 )");
    EXPECT_EQ(TileToRecordText({0, 0}), "( 0, 0 )");
    struct Case {
        const char* text;
        engine::Vector2Int tile;
    };
    // Tiles are read more leniently than vectors: in ( 12, x ) the 12 is kept and only the
    // unreadable part becomes 0. With a single part, as in ( 7 ), nothing is kept, and a third
    // part is ignored.
    const Case cases[] = {
        {"( 3, -2 )", {3, -2}}, {"(3,-2)", {3, -2}}, {"( 12, x )", {12, 0}}, {"", {0, 0}}, {"( 7 )", {0, 0}},
        {"( 1, 2, 3 )", {1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordTextToTile(c.text), c.tile) << c.text;
}
