// Broken design data: each fault is a start-up error naming the file and the key, the load fails
// as a whole and nothing half-read is served; a repeated id or a missing text only warns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestWorld.h"
#include "data/items/GameData.h"
#include "data/items/GameDataLoader.h"
#include "data/items/GameDataTables.h"
#include "data/items/ItemProfile.h"
#include "data/records/GDM_Van.h"
#include "engine/assets/Assets.h"

using namespace game;
using testsupport::LogCapture;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The component on which the load routine runs; it needs no members for that.
struct Caller : engine::Component {};

// Turns a task's result into a value that the test can inspect after stepping the world. The slot
// is filled only once the task has ended.
template <class R>
engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    R result = co_await task;
    *out = std::move(result);
}

// A copy of the shipped design data in a temporary folder, to break one file at a time.
class BrokenGameData : public ::testing::Test {
protected:
    // The copy lies in the world's own temporary directory, so the edits of a test do not touch
    // the shipped files.
    void SetUp() override {
        folder = world.TempDir() + "/data";
        fs::copy(std::string(BRAMBLEHOLT_ASSETS_DIR) + "/data", folder, fs::copy_options::recursive);
    }
    void TearDown() override { engine::Assets::ClearCache(); }

    std::string PathOf(const std::string& file) const { return folder + "/" + file; }
    Json Read(const std::string& file) const {
        std::ifstream in(PathOf(file));
        std::stringstream text;
        text << in.rdbuf();
        // The last two arguments make malformed text throw and let comments in the file pass. The
        // comments are dropped on reading, so a file that went through Edit no longer has them.
        return Json::parse(text.str(), nullptr, true, true);
    }
    // The stream is a temporary and closes at the end of the statement, so the new text is on disk
    // before a following load reads it. The old content is replaced as a whole.
    void Write(const std::string& file, const std::string& text) const { std::ofstream(PathOf(file), std::ios::trunc) << text; }
    // Reads the file, lets the callback change the parsed tree and writes it back. The ordered
    // JSON type keeps the keys in their order, so only what the callback touches differs in
    // content. A file that is already broken cannot be edited this way, because Read throws.
    void Edit(const std::string& file, const std::function<void(Json&)>& change) const {
        Json json = Read(file);
        change(json);
        Write(file, json.dump(2));
    }
    // The index in Items.json of the item with that id.
    size_t ItemIndex(const std::string& id) const {
        Json items = Read("Items.json")["Items"];
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i]["Id"] == id) return i;
        }
        // A fatal assertion cannot be used in a function that returns a value. The failure is
        // recorded and the test goes on with index 0.
        ADD_FAILURE() << "no item " << id;
        return 0;
    }

    // Runs the loader alone, without a GameData object. The tables are discarded on return, so
    // callers can judge only the report.
    DesignDataReport Load(const std::unordered_set<std::string>* textIds = nullptr) {
        GameDataTables tables;
        return GameDataLoader::LoadFolder(folder, tables, textIds);
    }

    testsupport::TestWorld world;
    // The asset root stays on the shipped assets; only the design data folder is swapped for the
    // copy.
    engine::ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
    std::string folder;
};

// Looks for a fragment, not a whole line, so an expected text may stop early, as the one ending in
// "{Unknown, Resource" does before the full list of values.
bool HasLine(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const auto& line : lines) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += "\n  " + line;
    return all;
}

} // namespace

// The baseline for the tests below: since an untouched copy loads without errors, an error after
// an edit comes from that edit.
TEST_F(BrokenGameData, TheShippedCopyLoadsCleanly) {
    DesignDataReport report = Load();
    EXPECT_TRUE(report.ok()) << Joined(report.errors);
}

TEST_F(BrokenGameData, EachFaultIsAnErrorNamingTheFileAndTheKey) {
    // `what` labels the failure output, `breakIt` changes the files on disk when it is called, and
    // `expected` is a part of the message that must appear.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::string expected;
    };
    // Both indices are looked up while the files are still whole, because the edits and the
    // expected messages use them. They hold for every case, since each one starts from a fresh
    // copy with the same item order.
    const size_t food = ItemIndex("id-item-food-stew1");
    const size_t axe = ItemIndex("id-item-tool-axe1");
    // The messages give the path to the value with indices from 0, so the second level row of the
    // first building reads "Buildings[0].BuildingLevels[1]". The edits and the expected paths have
    // to name the same entry.
    const Case cases[] = {
        {"not JSON", [&] { Write("Items.json", "{\"Items\": [ {\"Id\": \"id-item-wood1\", } "); },
         "Items.json: is not valid JSON"},
        {"a missing file", [&] { fs::remove(PathOf("Van.json")); },
         "Cannot read the design data file '" + PathOf("Van.json") + "': there is no such file"},
        {"an unknown enum name", [&] { Edit("Items.json", [](Json& j) { j["Items"][0]["Type"] = "Rsource"; }); },
         "Items.json: Items[0].Type: 'Rsource' is not a value of {Unknown, Resource"},
        {"an unknown kind", [&] { Edit("Items.json", [](Json& j) { j["Items"][1]["Kind"] = "Gadget"; }); },
         "Items.json: Items[1].Kind: 'Gadget' is not a kind of item"},
        {"a class that is not the kind's",
         [&] { Edit("Items.json", [&](Json& j) { j["Items"][food]["Class"] = "Scripts.Data.Items.Item"; }); },
         "Items.json: Items[" + std::to_string(food) + "].Class: 'Scripts.Data.Items.Item' does not match kind Food"},
        {"a value of the wrong type",
         [&] { Edit("Buildings.json", [](Json& j) { j["Buildings"][0]["BuildingLevels"][1]["BuildingTime"] = "ten"; }); },
         "Buildings.json: Buildings[0].BuildingLevels[1].BuildingTime: must be a whole number"},
        {"a misspelt key", [&] { Edit("Items.json", [](Json& j) { j["Items"][0]["MaxAmountInSlots"] = 5; }); },
         "Items.json: Items[0].MaxAmountInSlots: is not a known field"},
        {"a missing id", [&] { Edit("Characters.json", [](Json& j) { j["Characters"][1].erase("Id"); }); },
         "Characters.json: Characters[1].Id: is missing"},
        {"a shirt colour that is none", [&] { Edit("Characters.json", [](Json& j) { j["Characters"][0]["ShirtColor"] = "#C0503"; }); },
         "Characters.json: Characters[0].ShirtColor: '#C0503' is not a colour (#RRGGBB or #RRGGBBAA)"},
        {"an unknown recipe",
         [&] { Edit("Buildings.json", [](Json& j) { j["Buildings"][1]["BuildingLevels"][0]["CraftRecipes"][0] = "id-recipe-none"; }); },
         "Buildings.json: Buildings[1].BuildingLevels[0].CraftRecipes[0]: 'id-recipe-none' is not a recipe id"},
        {"an unknown ingredient",
         [&] { Edit("CraftRecipes.json", [](Json& j) { j["CraftRecipes"][0]["Ingredients"][0]["Id"] = "id-item-none"; }); },
         "CraftRecipes.json: CraftRecipes[0].Ingredients[0].Id: 'id-item-none' is not an item id"},
        {"an unknown gathered item",
         [&] { Edit("Items.json", [&](Json& j) { j["Items"][axe]["Effects"][2]["EffectValueStr"] = "id-item-none"; }); },
         "Items.json: Items[" + std::to_string(axe) + "].Effects[2].EffectValueStr: 'id-item-none' is not an item id"},
        {"an unknown initial character",
         [&] { Edit("InitialCharacters.json", [](Json& j) { j["InitialCharacterIds"][0] = "id-character-nobody"; }); },
         "InitialCharacters.json: InitialCharacterIds[0]: 'id-character-nobody' is not a character id"},
        {"an unlock of a level the building lacks",
         [&] { Edit("PlayerLevels.json", [](Json& j) { j["LevelInfos"][0]["UnlockBuildings"][0]["BuildingLevel"] = 9; }); },
         "PlayerLevels.json: LevelInfos[0].UnlockBuildings[0].BuildingLevel: 9 is not a level row of 'id-building-workbench'"},
        {"a recipe that makes nothing",
         [&] { Edit("CraftRecipes.json", [](Json& j) { j["CraftRecipes"][0]["ResultingItems"] = Json::array(); }); },
         "CraftRecipes.json: CraftRecipes[0].ResultingItems: a recipe makes at least one item"},
        {"a zero the rating formula divides by", [&] { Edit("PvP.json", [](Json& j) { j["Constant_C"] = 0; }); },
         "PvP.json: Constant_C: must be above 0"},
        {"an empty van table", [&] { Edit("Van.json", [](Json& j) { j["LevelParameters"] = Json::array(); }); },
         "Van.json: LevelParameters: the van table has at least the entry of level 0"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);   // a fresh copy for each case
        fs::copy(std::string(BRAMBLEHOLT_ASSETS_DIR) + "/data", folder, fs::copy_options::recursive);
        // The damage comes after the fresh copy, which would otherwise undo it, and before the
        // load that has to notice it.
        c.breakIt();
        LogCapture::ExpectError("");   // a fault may take others after it (the records that name it)
        DesignDataReport report = Load();
        EXPECT_FALSE(report.ok()) << c.what;
        EXPECT_TRUE(HasLine(report.errors, c.expected)) << c.what << ": expected \"" << c.expected << "\" in" << Joined(report.errors);
        // The same text must reach both the report, which callers can read, and the error log.
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, c.expected)) << c.what << ": not logged";
        // Without this, a message logged for one case could satisfy the log check of a later one.
        LogCapture::Clear();
    }
}

TEST_F(BrokenGameData, LoadFailsNamingTheFaultAndNothingIsServed) {
    // One wrong value in one building is enough to make the whole load fail.
    Edit("Buildings.json", [](Json& j) { j["Buildings"][0]["Category"] = "Houses"; });
    auto& data = world.CreateWith<GameData>("GameData");
    data.SetDataFolder(folder);
    // The expected errors are announced before the load that logs them: the detailed one for the
    // value and the closing one for the data as a whole.
    LogCapture::ExpectError("Buildings.json: Buildings[0].Category: 'Houses' is not a value of");
    LogCapture::ExpectError("cannot be used");

    auto answer = std::make_shared<std::optional<engine::Result<void>>>();
    world.CreateWith<Caller>("Caller").RunAsync(Capture(data.Load(), answer));
    // Long enough to pass the wait inside Load, so the answer must be there on the next line.
    world.StepSeconds(0.2);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE((*answer)->success);
    EXPECT_NE((*answer)->error.find("Buildings.json: Buildings[0].Category"), std::string::npos) << (*answer)->error;
    // Half-read tables are never served: a profile read against them would lose its items.
    EXPECT_TRUE(data.Items().empty());
    EXPECT_TRUE(data.Buildings().empty());
    // Items.json is intact in this test, yet its items are withheld too: an error in one file
    // empties all the tables.
    EXPECT_EQ(data.GetItemProfile("id-item-wood1"), nullptr);
    // The same holds for modules, which come from files of their own.
    EXPECT_EQ(data.GetModule<GDM_Van>(), nullptr);
}

TEST_F(BrokenGameData, ARepeatedIdWarnsAndItsLastRecordIsServed) {
    Edit("Items.json", [](Json& j) {
        // The copy is a value of its own, so changing its limit leaves the first record alone and
        // appending it is no problem for the array it came from. The 7 later tells which of the
        // two records is served.
        Json copy = j["Items"][0];
        copy["MaxAmountInSlot"] = 7;
        j["Items"].push_back(copy);
    });
    auto& data = world.CreateWith<GameData>("GameData");
    data.SetDataFolder(folder);
    ASSERT_TRUE(data.LoadTables());
    // The repeated record was appended, so it has the highest index. Both records stay in the
    // list; only the lookup by id has to choose. With 40 shipped items the copy would be
    // Items[40].
    const size_t last = data.Items().size() - 1;
    EXPECT_TRUE(HasLine(data.LoadReport().warnings, "Items.json: Items[" + std::to_string(last) +
                                                       "].Id: 'id-item-wood1' repeats the id of Items.json: Items[0]"))
        << Joined(data.LoadReport().warnings);
    // The limit of 7 belongs to the appended record, so the later one wins.
    EXPECT_EQ(data.GetItemProfile("id-item-wood1")->MaxAmountInSlot(), 7);
}

TEST_F(BrokenGameData, ATextIdWithoutAnEnglishTextWarns) {
    Edit("Characters.json", [](Json& j) { j["Characters"][0]["Name"] = "text-id-character-nobody-name"; });
    auto& data = world.CreateWith<GameData>("GameData");
    data.SetDataFolder(folder);
    // The load must still succeed, because a missing text is a warning and does not make the
    // tables unusable.
    ASSERT_TRUE(data.LoadTables());
    EXPECT_TRUE(HasLine(data.LoadReport().warnings,
                        "Characters.json: Characters[0].Name: text id 'text-id-character-nobody-name' has no English text"))
        << Joined(data.LoadReport().warnings);
}

TEST(LocalisationTextIds, AreTheIdsOfRowsWithAnEnglishText) {
    // The rows differ in one respect each: an empty Russian column, quoted fields with commas
    // inside, an empty English column, a row that ends before it, and an id with spaces around it.
    // The last row has no line end and must still be read.
    const std::string table =
        "Comment,ID,English,Russian\r\n"
        "plain,text-id-a,Alpha,\r\n"
        "\"with, comma\",text-id-b,\"Beta, quoted\",\n"          // LF alone ends a line too
        "no English,text-id-c,,Tsé\r\n"
        "too short,text-id-d\r\n"
        "padded,  text-id-e  ,Echo";
    std::unordered_set<std::string> ids = GameDataLoader::ReadTextIds(table);
    // Comparing whole sets also proves what is left out: the header's "ID", text-id-c without
    // English and the short text-id-d. The padded id comes back trimmed.
    EXPECT_EQ(ids, (std::unordered_set<std::string>{"text-id-a", "text-id-b", "text-id-e"}));
}
