/*
 * Checks the helpers that turn profile records into domain values, analytics parameters and JSON
 * text, and back again. The order analytics test sends its events through a hub in a test world to
 * a recording sink, then reads what arrived; the other tests call the helpers directly with small
 * literal records. Input that cannot be read is expected to be dropped while its readable
 * neighbours survive, with a log entry to tell of it. For that reason LogCapture::ExpectError
 * comes before the call that logs the error.
 */
#include <gtest/gtest.h>

#include <memory>

#include "LogCapture.h"
#include "TestWorld.h"
#include "data/saves/JsonHelper.h"
#include "data/saves/ProfileHelper.h"
#include "engine/platform/Analytics.h"
#include "engine/scene/GameObject.h"

using game::Order2Type;
using game::OrderEventInfo;
using game::ProfileHelper;
using game::ServerPlayerParameter;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

TEST(ProfileHelper, TheToolOfEachMiningType) {
    using game::EquipmentType;
    using game::MiningType;
    // Pairs a way of mining with the tool it needs. The last row casts the bare number 12 into the
    // enum and gets Nothing, the same answer as TakeFromGround, so the result alone does not tell
    // the two apart.
    struct Tool {
        MiningType mining;
        EquipmentType tool;
    } tools[] = {{MiningType::UsingAxe, EquipmentType::Axe},         {MiningType::UsingScissors, EquipmentType::Scissors},
                 {MiningType::Hunting, EquipmentType::Spear},        {MiningType::UsingPick, EquipmentType::Pick},
                 {MiningType::TakeFromGround, EquipmentType::Nothing}, {static_cast<MiningType>(12), EquipmentType::Nothing}};
    for (const Tool& c : tools) EXPECT_EQ(ProfileHelper::GetEquipmentTypeByMiningType(c.mining), c.tool);
}

// --- order analytics --------------------------------------------------------------------------------

struct AnalyticsWorld {
    TestWorld world;
    // Shared with the hub, so the test can still read the records after handing the sink over.
    std::shared_ptr<engine::RecordingAnalyticsSink> sink = std::make_shared<engine::RecordingAnalyticsSink>();
    AnalyticsWorld() {
        auto& hub = world.engine().GetSystem<engine::AnalyticsHub>();
        // The default file sink is switched off before the first event, which leaves the recording
        // sink to collect what the tests send.
        hub.SetDefaultFileSink(false);
        hub.AddSink(sink);
    }
};

// The order_object value depends on the kind of order. Mining a live target gives the first item
// of the target's mining list, and mining without one gives the first taken item. Crafting gives
// the first taken item, and the other kinds here give the name of the target's object. Where that
// source is empty or gone, the value is an empty string.
TEST(ProfileHelper, OrderEventParametersForEveryKind) {
    AnalyticsWorld w;
    auto& target = w.world.Create("Building_Storage");
    auto& gone = w.world.Create("Tree");
    // Taken while the tree still exists, then outlives it. This gives a reference to a destroyed
    // object, which is a different input from a null one.
    engine::Ref<engine::Transform> goneRef(&gone.transform());
    w.world.scene().DestroyNow(gone);

    // One order and the order_object expected of it. With a live target, taken "id-item-x" loses
    // to "id-item-wood1", and an empty mining list gives "" with no fallback to the taken item.
    // With the target gone, "id-item-stone1" is taken although the mining list has an entry.
    struct Case {
        const char* name;
        Order2Type type;
        bool actor;
        engine::Ref<engine::Transform> target;
        std::vector<std::string> taked;
        std::vector<std::string> targetMining;
        const char* object;
    } cases[] = {
        {"mining a resource", Order2Type::Mining, true, &target.transform(), {"id-item-x"}, {"id-item-wood1", "id-item-y"}, "id-item-wood1"},
        {"mining a resource without infos", Order2Type::Mining, true, &target.transform(), {"id-item-x"}, {}, ""},
        {"mining, resource gone", Order2Type::Mining, false, goneRef, {"id-item-stone1"}, {"id-item-wood1"}, "id-item-stone1"},
        {"mining nothing", Order2Type::Mining, false, nullptr, {}, {}, ""},
        {"crafting", Order2Type::Crafting, true, &target.transform(), {"id-item-axe", "id-item-z"}, {}, "id-item-axe"},
        {"crafting without items", Order2Type::Crafting, false, nullptr, {}, {}, ""},
        {"building", Order2Type::Building, true, &target.transform(), {"id-item-x"}, {}, "Building_Storage"},
        {"upgrade", Order2Type::UpgradeBuilding, true, &target.transform(), {}, {}, "Building_Storage"},
        {"custom animation", Order2Type::CustomAnimation, true, &target.transform(), {}, {}, "Building_Storage"},
        {"van upgrade", Order2Type::VanUpgrade, true, &target.transform(), {}, {}, "Building_Storage"},
        {"building without target", Order2Type::Building, true, nullptr, {"id-item-x"}, {}, ""},
        {"van upgrade, target gone", Order2Type::VanUpgrade, true, goneRef, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new order for each case, so an actor set by one case cannot leak into a case that has
        // none.
        OrderEventInfo order;
        order.Id = "order-7";
        order.OrderType = c.type;
        if (c.actor) order.ActorId = "id-character-man";
        order.TargetView = c.target;
        order.TakedItemIds = c.taked;
        order.TargetFirstMiningItemIds = c.targetMining;

        // The sink is shared by all the cases, and the counts of one and four below hold only if
        // it starts empty.
        w.sink->Clear();
        ProfileHelper::SendEventOrder("OrderStart", order);
        // The order of the pairs matters, since the lists are compared whole and the check after
        // the loop finds order_type at index 1. An order without an actor is sent as "unknown".
        const engine::AnalyticsParams expected{{"order_id", "order-7"},
                                               {"order_type", std::string(engine::EnumName(c.type))},
                                               {"order_actor", c.actor ? "id-character-man" : "unknown"},
                                               {"order_object", c.object}};
        auto sent = w.sink->Of(engine::AnalyticsService::Analytics);
        // Stops here on a wrong count, because sent[0] is read next.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "OrderStart");
        EXPECT_EQ(sent[0].params, expected);
        // Every service hears the event, the attribution service first.
        ASSERT_EQ(w.sink->records.size(), 4u);
        EXPECT_EQ(w.sink->records[0].service, engine::AnalyticsService::Attribution);
        EXPECT_EQ(w.sink->records[0].params, expected);
    }
    // A kind without a name is written as its number, so 9 becomes "9". GetEventOrderParams builds
    // the list without sending an event.
    OrderEventInfo unknownKind;
    unknownKind.OrderType = static_cast<Order2Type>(9);
    EXPECT_EQ(ProfileHelper::GetEventOrderParams(unknownKind)[1].second, "9");
}

TEST(ProfileHelper, OrderEventInfoFromTheOrderRecord) {
    game::ServerPlayerOrder2 record;
    record.Id = "order-1";
    // The record holds the kind as a plain number, and 3 reads back as Crafting.
    record.OrderType = 3;
    record.Actor = game::ServerPlayerOrderActor2{};  // how a file writes "no actor"
    record.TakedItems.resize(2);
    record.TakedItems[0].Id = "id-item-axe";
    record.TakedItems[1].Id = "id-item-wood1";
    OrderEventInfo info = OrderEventInfo::FromRecord(record);
    EXPECT_EQ(info.Id, "order-1");
    EXPECT_EQ(info.OrderType, Order2Type::Crafting);
    // An actor record whose Id was never filled in counts as no actor at all. Filling in the Id
    // below is enough to make it one.
    EXPECT_FALSE(info.ActorId);
    EXPECT_EQ(info.TakedItemIds, (std::vector<std::string>{"id-item-axe", "id-item-wood1"}));
    record.Actor->Id = "id-character-woman";
    EXPECT_EQ(OrderEventInfo::FromRecord(record).ActorId, "id-character-woman");
}

// --- parameter lists --------------------------------------------------------------------------------

TEST(ProfileHelper, ParameterLists) {
    // "quest" is listed twice on purpose: both the direct search and the map keep the first value,
    // q1.
    const std::vector<ServerPlayerParameter> list{{"quest", "q1"}, {"tent", "2"}, {"quest", "q2"}};
    EXPECT_EQ(ProfileHelper::FindValueFromList(list, "quest"), "q1");
    EXPECT_EQ(ProfileHelper::FindValueFromList(list, "tent"), "2");
    // A missing name and an empty list both give an empty string, so a caller cannot tell them
    // from a value that is stored empty.
    EXPECT_EQ(ProfileHelper::FindValueFromList(list, "none"), "");
    EXPECT_EQ(ProfileHelper::FindValueFromList({}, "quest"), "");

    EXPECT_TRUE(ProfileHelper::DeserializeToDictParams({}).empty());
    EXPECT_TRUE(ProfileHelper::SerializeDictParams({}).empty());
    // Three entries become two, since the second "quest" is dropped with a warning. Turning the
    // map back into a list therefore does not restore q2.
    const game::StringMap dict = ProfileHelper::DeserializeToDictParams(list);
    EXPECT_EQ(dict, (game::StringMap{{"quest", "q1"}, {"tent", "2"}}));
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "'quest' is listed twice"));
    // Back to a list in the map's order, and the same map from it.
    const auto back = ProfileHelper::SerializeDictParams(dict);
    EXPECT_EQ(back, (std::vector<ServerPlayerParameter>{{"quest", "q1"}, {"tent", "2"}}));
    EXPECT_EQ(ProfileHelper::DeserializeToDictParams(back), dict);
}

// A domain class with its record, as every persistent class has one.
struct Note : game::ISerializer<ServerPlayerParameter> {
    std::string text;
    // Keeps the address of the parameters and not a copy, so the test can prove that the caller's
    // own object was passed through. It is valid only while that object lives.
    const game::SerializerParams* seen = nullptr;
    ServerPlayerParameter Serialize() const override { return {"note", text}; }
    // Takes just the value; the record's name is ignored, and Serialize writes "note" whatever was
    // read.
    void Deserialize(const ServerPlayerParameter& record, const game::SerializerParams& prms) override {
        text = record.Value;
        seen = &prms;
    }
};

TEST(ProfileHelper, RecordListsMapToDomainListsAndBack) {
    const game::SerializerParams prms;
    const std::vector<ServerPlayerParameter> records{{"note", "a"}, {"note", "b"}};
    std::vector<Note> notes = ProfileHelper::DeserializeToList<Note>(records, prms);
    // Guards the indexing of notes below.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].text, "b");
    EXPECT_EQ(notes[0].seen, &prms);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((ProfileHelper::DeserializeToList<Note, ServerPlayerParameter>(std::span<const ServerPlayerParameter>(), prms).empty()));

    EXPECT_EQ(ProfileHelper::SerializeArrayItems<ServerPlayerParameter>(notes), records);
    std::vector<std::unique_ptr<Note>> held;
    held.push_back(std::make_unique<Note>(notes[1]));
    // A null holder is left out of the result, so two pointers give one record.
    held.push_back(nullptr);
    EXPECT_EQ(ProfileHelper::SerializeArrayItems<ServerPlayerParameter>(held),
              (std::vector<ServerPlayerParameter>{{"note", "b"}}));
    EXPECT_TRUE(ProfileHelper::SerializeArrayItems<ServerPlayerParameter>(std::vector<Note>{}).empty());
}

// Has no serializer base class: GetMiningInfos is satisfied by a type with a Deserialize of this
// shape.
struct MiningInfo {
    std::string tool;
    std::vector<std::string> items;
    game::IGameData* gameData = nullptr;
    void Deserialize(const game::ServerMiningInfo& record, const game::SerializerParams& prms) {
        tool = record.RequiredItemId;
        for (auto& item : record.TakedItems) items.push_back(item.Id);
        gameData = prms.gameData;
    }
};

TEST(ProfileHelper, MiningInfosSkipAPieceThatDoesNotRead) {
    // Three pieces joined by '|'. The middle one is not JSON, and the last has a '|' inside a
    // quoted string, which must not be taken for a separator.
    const std::string text =
        R"({"RequiredItemId":"id-item-tool-axe","TakedItems":[{"Id":"id-item-wood1"}],"ToolDamage":3})"
        "|not json|"
        R"({"RequiredItemId":"id|pipe","TakedItems":[],"ToolDamage":0})";
    // Pieces are counted from zero, so the unreadable middle one is number 1.
    LogCapture::ExpectError("Skipping mining info 1");
    auto infos = ProfileHelper::GetMiningInfos<MiningInfo>(text, nullptr);
    // Pieces 0 and 2 survive and close up, so the third piece is found at index 1.
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0].tool, "id-item-tool-axe");
    EXPECT_EQ(infos[0].items, (std::vector<std::string>{"id-item-wood1"}));
    EXPECT_EQ(infos[1].tool, "id|pipe");
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Error, "Skipping mining info"), 1);

    EXPECT_TRUE(ProfileHelper::GetMiningInfos<MiningInfo>("", nullptr).empty());
    // Valid JSON is not enough: a piece that is an array and not an object is skipped too, here as
    // number 0.
    LogCapture::ExpectError("Skipping mining info 0");
    EXPECT_TRUE(ProfileHelper::GetMiningInfos<MiningInfo>("[1,2]", nullptr).empty());
}

// A list is written as an object with an "Items" array, and reading expects the same wrapper.
// Compact and indented text read back to equal lists.
TEST(JsonHelper, TopLevelListsOfRecords) {
    const std::vector<ServerPlayerParameter> list{{"a", "1"}, {"b", "2"}};
    const std::string compact = game::JsonHelper::ToJson(list);
    EXPECT_EQ(compact, R"({"Items":[{"Name":"a","Value":"1"},{"Name":"b","Value":"2"}]})");
    EXPECT_NE(game::JsonHelper::ToJson(list, true).find("\n"), std::string::npos);
    EXPECT_EQ(game::JsonHelper::FromJson<ServerPlayerParameter>(compact), list);
    EXPECT_EQ(game::JsonHelper::FromJson<ServerPlayerParameter>(game::JsonHelper::ToJson(list, true)), list);
    EXPECT_EQ(game::JsonHelper::ToJson(std::vector<ServerPlayerParameter>{}), R"({"Items":[]})");
    // A wrapper without "Items" reads as an empty list.
    EXPECT_TRUE(game::JsonHelper::FromJson<ServerPlayerParameter>(R"({})").empty());

    // Neither a bare array nor an "Items" that is a number is a list wrapper, and both read as
    // empty.
    LogCapture::ExpectError("Not a JSON list wrapper");
    EXPECT_TRUE(game::JsonHelper::FromJson<ServerPlayerParameter>("[1]").empty());
    EXPECT_TRUE(game::JsonHelper::FromJson<ServerPlayerParameter>(R"({"Items": 3})").empty());
    // The number 7 is not a record and is skipped as item 0. The next one is kept although it
    // lacks "Value", which is left empty.
    LogCapture::ExpectError("Skipping item 0");
    EXPECT_EQ(game::JsonHelper::FromJson<ServerPlayerParameter>(R"({"Items":[7,{"Name":"b"}]})"),
              (std::vector<ServerPlayerParameter>{{"b", ""}}));
}

} // namespace
