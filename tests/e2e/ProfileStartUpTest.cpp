// Start-up with the shipped Main scene and a data folder the test prepares: a new profile, the
// second run that loads it, and the damaged profile files a killed save or a bad disk leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "StoryOpening.h"
#include "story/scenario/GameScenarioSystem.h"
#include "LogCapture.h"
#include "TestWorld.h"
#include "characters/CharacterState.h"
#include "characters/CharacterView.h"
#include "core/MessageBase.h"
#include "data/items/CharacterProfile.h"
#include "data/records/CharacterData.h"
#include "data/items/ItemInventory.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/ProfileRepair.h"
#include "data/saves/RecordText.h"
#include "data/saves/SaveJson.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rx/MessageBroker.h"
#include "engine/scene/Scene.h"
#include "tests/data/saves/ProfileFixture.h"

using namespace game;
using profiletest::ReadBytes;
using profiletest::WriteBytes;
using testsupport::LogCapture;
namespace fs = std::filesystem;

namespace {

// A data folder that outlives the runs started on it.
struct DataFolder {
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "profile-e2e-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
        root = path;
    }
    ~DataFolder() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Profile() const { return path + "/profile.json"; }
    // The files kept aside from `name`.
    std::vector<std::string> Kept(const std::string& name = "profile.json") const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(path)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".corrupt-", 0) == 0) found.push_back(entry.path().string());
        }
        return found;
    }
    std::string path;
    std::string root;   // what the folder removes: `path` may be moved further down inside it
};

// One run of the game: the Main scene on that data folder, through its start-up.
struct GameRun {
    // Runs `seconds` of frames (five are enough for the whole start-up); `pastOpening`: a new
    // profile's story starts after its opening, which would move the characters.
    explicit GameRun(const DataFolder& folder, std::string assets = BRAMBLEHOLT_ASSETS_DIR, double seconds = 5.0,
                     bool pastOpening = false)
        : root(std::move(assets)) {
        engine::Application::SetFolders({folder.path, folder.path + "/cache"});
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
        logic = world.scene().FindFirst<PlayerLogic>(true);
        EXPECT_NE(logic, nullptr);
        world.StepSeconds(seconds - (pastOpening ? testsupport::SkipStoryOpening(world, seconds) : 0.0));
    }
    ~GameRun() { engine::Assets::ClearCache(); }

    // The run's first analytics event.
    int SessionId() {
        CommonParameters params;
        logic->SetCommonParams(params);
        return params.SessionId;
    }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot root;
    PlayerLogic* logic = nullptr;
};

ServerPlayer SavedProfile(int level, const std::string& name) {
    ServerPlayer record;
    record.PlayerId = "device-before";
    record.PlayerName = name;
    record.Level = level;
    record.HardCoins = 40 * level;
    record.Parameters = {{"location_index", "1"}};
    return record;
}

void ExpectNewProfile(const ServerPlayer& p, const std::string& deviceId) {
    EXPECT_EQ(p.PlayerId, deviceId);
    EXPECT_EQ(p.Level, 1);
    EXPECT_EQ(p.HardCoins, 0);
    EXPECT_EQ(p.PlayerName, "New Survivor");   // the shipped English text
    EXPECT_EQ(p.OrderSlots, 4);
    EXPECT_EQ(p.EpisodeQuest, (std::vector<int>{0, 0}));   // quest -1 is written as 0
    EXPECT_EQ(p.GameScenarioStep, 0);
    EXPECT_EQ(p.Experience, 0);
    ASSERT_EQ(p.Storages.size(), 1u);
    EXPECT_EQ(p.Storages[0].TypeId, "id-building-storage");
    // The storage record is the first building; the camp's other starting buildings follow it.
    ASSERT_FALSE(p.Buildings.empty());
    EXPECT_EQ(p.Buildings.front(), p.Storages.front());
    std::vector<std::string> buildingIds;
    for (const auto& b : p.Buildings) buildingIds.push_back(b.Id);
    EXPECT_EQ(buildingIds, (std::vector<std::string>{"camp-storage", "camp-workbench", "camp-tent", "camp-campfire"}));
    EXPECT_TRUE(p.Inventory.Items.empty());
    ASSERT_EQ(p.Inventory.Storages.size(), 1u);
    EXPECT_EQ(p.Inventory.Storages[0].OpenSlots, 25);
    EXPECT_EQ(p.CreatedToolsCounts, std::vector<int>(20, 0));
    EXPECT_TRUE(p.Orders.empty());
    // The design data's first characters, at full health and energy, at their spawn points.
    ASSERT_EQ(p.Characters.size(), 2u);
    EXPECT_EQ(p.Characters[0].Id, "id-character-gustav");
    EXPECT_EQ(p.Characters[1].Id, "id-character-fabricia");
    for (const auto& c : p.Characters) {
        EXPECT_GT(c.Hp, 0.f) << c.Id;
        EXPECT_EQ(c.HealingBuildingId, "") << c.Id;
    }
    // The castle's phases and the first player-versus-player state, from the design data.
    ASSERT_EQ(p.CastleInfo.RepairPhases.size(), 2u);
    for (const auto& item : p.CastleInfo.RepairPhases[0].UsedItems) EXPECT_EQ(item.Amount, 0);
    EXPECT_EQ(p.PvPInfo.CanScanOpponents, 3);
    EXPECT_EQ(p.PvPInfo.EnemyBattlePower, 50);
    EXPECT_EQ(p.PvPInfo.RewardSlotsPerChar, 2);
    ASSERT_TRUE(p.PvPInfo.TutorialOpponent);
    EXPECT_EQ(p.PvPInfo.TutorialOpponent->POIId, "AdvMap_01_PVP_00_Tutorial");
    // One story flag: the camp's broken bridge is still to be shown.
    ASSERT_EQ(p.Parameters.size(), 1u);
    EXPECT_EQ(p.Parameters[0].Name, "NeedShowBridgeFlag");
    EXPECT_EQ(p.Parameters[0].Value, "0");
    // The camp's van, farm and bridge, each in its first state.
    ASSERT_EQ(p.CustomObjects.size(), 3u);
    for (const auto& c : p.CustomObjects) EXPECT_EQ(c.State, 0) << c.Id;
    EXPECT_TRUE(p.RemoveResourceIds.empty());
}

} // namespace

TEST(ProfileStartUp, EmptyDataFolderMakesAndSavesTheNewProfileWhichTheNextRunLoads) {
    DataFolder folder;
    std::string deviceId, firstFile;
    {
        GameRun first(folder, BRAMBLEHOLT_ASSETS_DIR, 0.0);
        first.world.Step(2);
        EXPECT_TRUE(first.logic->SetupProcessingNow());   // the design data takes its moment
        first.world.StepSeconds(5.0);
        deviceId = engine::Application::deviceUniqueIdentifier();
        for (const char* line : {"Loading: 50%", "Loading: 75%", "Loading: 85%", "Loading: 89%", "GameIsReady"}) {
            EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Info, line)) << line;
        }
        ASSERT_TRUE(fs::exists(folder.Profile()));
        firstFile = ReadBytes(folder.Profile());
        auto saved = ReadProfileJson(firstFile);
        ASSERT_TRUE(saved.success) << saved.error;
        ExpectNewProfile(saved.record, deviceId);

        EXPECT_TRUE(first.logic->IsFirstStart());
        EXPECT_FALSE(first.logic->SetupProcessingNow());
        auto* story = first.world.scene().FindFirst<GameScenarioSystem>();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->CurrentStepIndex(), 0) << "the story began with its opening";
        EXPECT_EQ(first.logic->EpisodeQuest().Value(), IPlayerData::EpisodeQuestPair(0, -1))
            << "the story opens with cutscenes and a dialogue: no quest has begun yet";
        EXPECT_EQ(first.logic->Inventory().DefaultStorage()->OpenSlots(), 25);
        EXPECT_EQ(first.SessionId(), 1);

        // A save request on the message bus writes the profile as it is now.
        first.world.AdvanceClock(60.0);
        engine::MessageBroker::Default().Publish(MessageBase::Create(nullptr, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
        first.world.Step(2);
        firstFile = ReadBytes(folder.Profile());
        EXPECT_EQ(ReadProfileJson(firstFile).record.ClientTime, saved.record.ClientTime + 60);
    }
    {
        GameRun second(folder);
        EXPECT_EQ(engine::Application::deviceUniqueIdentifier(), deviceId);
        EXPECT_FALSE(second.logic->IsFirstStart());
        EXPECT_EQ(second.logic->Level().Value(), 1);
        EXPECT_EQ(second.logic->PlayerId(), deviceId);
        EXPECT_EQ(second.logic->LastSavedTime(), ReadProfileJson(firstFile).record.ClientTime);
        EXPECT_EQ(second.SessionId(), 2);
        // Loading changed nothing: the story, resuming its step, saves the profile as it was.
        auto withoutClock = [](std::string text) {
            const size_t at = text.find("\"ClientTime\"");
            return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
        };
        EXPECT_EQ(withoutClock(ReadBytes(folder.Profile())), withoutClock(firstFile));
    }
}

TEST(ProfileStartUp, TruncatedProfileIsKeptAsideAndItsGoodBackupLoads) {
    DataFolder folder;
    const std::string latest = WriteProfileJson(SavedProfile(6, "Latest"));
    const std::string cut = latest.substr(0, latest.size() / 3);
    WriteBytes(folder.Profile(), cut);
    WriteBytes(engine::BackupPath(folder.Profile()), WriteProfileJson(SavedProfile(5, "Backup")));
    LogCapture::ExpectError("cannot be read");
    LogCapture::ExpectError("Loading the backup");

    GameRun run(folder);
    const auto kept = folder.Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), cut);
    EXPECT_FALSE(run.logic->IsFirstStart());
    EXPECT_EQ(run.logic->Level().Value(), 5);
    EXPECT_EQ(run.logic->PlayerName().Value(), "Backup");
    EXPECT_EQ(run.logic->NamedParameters(), (StringMap{{"location_index", "1"}}));
}

TEST(ProfileStartUp, TruncatedProfileWithoutAGoodBackupStartsANewProfileAndSparesTheKeptBytes) {
    const std::string latest = WriteProfileJson(SavedProfile(6, "Latest"));
    const std::string cut = latest.substr(0, latest.size() - 10);
    struct Case {
        const char* name;
        std::optional<std::string> backup;   // none: no backup file
    };
    const Case cases[] = {{"no backup", std::nullopt}, {"a broken backup", std::string("{\"Level\": 4,")}};
    LogCapture::ExpectError("cannot be read");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        WriteBytes(folder.Profile(), cut);
        if (c.backup) WriteBytes(engine::BackupPath(folder.Profile()), *c.backup);

        GameRun run(folder);
        const auto kept = folder.Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), cut);
        if (c.backup) {
            const auto keptBackup = folder.Kept("profile.json.bak");
            ASSERT_EQ(keptBackup.size(), 1u);
            EXPECT_EQ(ReadBytes(keptBackup[0]), *c.backup);
        }

        // The new profile is saved in the profile's place; the kept bytes stay as they were.
        EXPECT_TRUE(run.logic->IsFirstStart());
        auto saved = ReadProfileJson(ReadBytes(folder.Profile()));
        ASSERT_TRUE(saved.success) << saved.error;
        ExpectNewProfile(saved.record, engine::Application::deviceUniqueIdentifier());
        run.world.StepSeconds(1.0);
        EXPECT_EQ(ReadBytes(kept[0]), cut);
    }
}

TEST(ProfileStartUp, DesignDataThatCannotBeReadLeavesASavedProfileAsItIs) {
    // The shipped assets with one table cut short.
    DataFolder assets;
    fs::copy(BRAMBLEHOLT_ASSETS_DIR, assets.path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string items = assets.path + "/data/Items.json";
    const std::string table = ReadBytes(items);
    WriteBytes(items, table.substr(0, table.size() / 2));
    LogCapture::ExpectError("Items.json");
    LogCapture::ExpectError("The game cannot start");

    DataFolder folder;
    const std::string saved = WriteProfileJson(SavedProfile(6, "Saved"));
    WriteBytes(folder.Profile(), saved);
    GameRun run(folder, assets.path);
    EXPECT_FALSE(run.logic->SetupProcessingNow());
    EXPECT_EQ(run.logic->Level().Value(), 0);   // never read over tables it could not use

    // Nothing may write over the player's profile now: a save request is refused.
    engine::MessageBroker::Default().Publish(MessageBase::Create(nullptr, SystemMessagesConstants::MSG_NEED_SAVE_NOW));
    auto answer = std::make_shared<std::optional<engine::Result<void>>>();
    run.logic->RunAsync(profiletest::Capture(run.logic->Save(), answer));
    run.world.StepSeconds(1.0);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE((*answer)->success);
    EXPECT_EQ((*answer)->error, "Profile is empty.");
    EXPECT_EQ(ReadBytes(folder.Profile()), saved);
    EXPECT_TRUE(folder.Kept().empty());
    EXPECT_FALSE(fs::exists(engine::BackupPath(folder.Profile())));
}

namespace {

// The camp character of that id, where the start-up puts it.
CharacterView* CampCharacter(GameRun& run, const std::string& id) {
    engine::GameObject* body = run.world.scene().Find("Stage3DRoot/Location_3d/Camp/Characters/" + id);
    return body ? body->GetComponent<CharacterView>() : nullptr;
}

void ExpectAt(const engine::Transform& t, engine::Vector3 at) {
    EXPECT_NEAR(t.position().x, at.x, 1e-3f);
    EXPECT_NEAR(t.position().y, at.y, 1e-3f);
    EXPECT_NEAR(t.position().z, at.z, 1e-3f);
}

} // namespace

TEST(ProfileStartUp, TheCampsCharactersStandWhereTheirRecordsSayReadyForWork) {
    DataFolder folder;
    {
        GameRun first(folder, BRAMBLEHOLT_ASSETS_DIR, 5.0, true);
        ASSERT_EQ(first.logic->Characters().size(), 2u);
        const std::vector<IOrder2Actor*>& actors = first.logic->OrderScheduler().Actors();
        for (CharacterData* record : first.logic->Characters()) {
            SCOPED_TRACE(record->Id());
            CharacterView* view = CampCharacter(first, record->Id());
            ASSERT_NE(view, nullptr);
            // A new profile's characters stand at their profiles' spawn points, turned as they say.
            ExpectAt(view->transform(), record->Profile()->FirstSpawnPoint());
            EXPECT_NEAR(view->transform().eulerAngles().y,
                        engine::Quaternion::Euler(record->Profile()->FirstSpawnPointRot()).eulerAngles().y, 0.01f);
            EXPECT_EQ(view->Data(), record);
            EXPECT_EQ(view->CurrentState(), CharacterState::Idle);
            EXPECT_NE(std::find(actors.begin(), actors.end(), view), actors.end()) << "the scheduler gives it work";
            // Each in the shirt of its own record.
            auto* shirt = view->gameObject().Find("Model/Shirt")->GetComponent<engine::MeshRenderer>();
            ASSERT_TRUE(record->Profile()->ShirtColor().has_value());
            EXPECT_EQ(shirt->color(), *record->Profile()->ShirtColor());
        }
        first.logic->UpdateCharacterPos("id-character-gustav", {4.f, 0.f, 2.f});
        first.logic->OnAppQuit();
    }
    GameRun second(folder, BRAMBLEHOLT_ASSETS_DIR, 5.0, true);
    CharacterView* gustav = CampCharacter(second, "id-character-gustav");
    CharacterView* fabricia = CampCharacter(second, "id-character-fabricia");
    ASSERT_NE(gustav, nullptr);
    ASSERT_NE(fabricia, nullptr);
    ExpectAt(gustav->transform(), {4.f, 0.f, 2.f});
    ExpectAt(fabricia->transform(), fabricia->Data()->Profile()->FirstSpawnPoint());
    EXPECT_EQ(gustav->CurrentState(), CharacterState::Idle);
}

namespace {

using Json = nlohmann::ordered_json;

// A profile as the game writes it after some play: its new profile, with coins and a stack of wood.
const std::string& PlayedProfile() {
    static const std::string text = [] {
        DataFolder folder;
        { GameRun first(folder); }
        Json p = Json::parse(ReadBytes(folder.Profile()));
        p["HardCoins"] = 75;
        p["Inventory"]["Items"].push_back({{"Class", "Scripts.Data.Items.Item"},
                                           {"Id", "id-item-wood1"},
                                           {"UniqId", "wood-stack-1"},
                                           {"Amount", 30},
                                           {"Parameters", Json::array()}});
        p["Inventory"]["Storages"][0]["Slots"].push_back(
            {{"UniqItemId", "wood-stack-1"}, {"Id", "id-item-wood1"}, {"Amount", 30}});
        return p.dump(4);
    }();
    return text;
}

} // namespace

TEST(ProfileStartUp, DamagedProfilesLoseAndDoubleNothingThePlayerOwns) {
    const Json played = Json::parse(PlayedProfile());
    const int gustav = [&] {
        for (size_t i = 0; i < played["Characters"].size(); ++i) {
            if (played["Characters"][i]["Id"] == "id-character-gustav") return static_cast<int>(i);
        }
        return 0;
    }();
    enum class Outcome { Mended, Backup, NewProfile };
    struct Case {
        const char* name;
        std::function<void(Json&)> damage;
        Outcome outcome;
        std::function<void(GameRun&)> check;   // a mended load: what the player finds
    };
    auto nothing = [](GameRun&) {};
    auto set = [](const char* pointer, Json value) {
        return [pointer, value](Json& p) { p[Json::json_pointer(pointer)] = value; };
    };
    const Case cases[] = {
        // A value of the wrong type: reading around it would drop what it held.
        {"\"Inventory\": []", set("/Inventory", Json::array()), Outcome::Backup, nothing},
        {"\"Characters\": \"none\"", set("/Characters", "none"), Outcome::Backup, nothing},
        {"\"Orders\": {}", set("/Orders", Json::object()), Outcome::Backup, nothing},
        {"\"Buildings\": 0 and no backup", set("/Buildings", 0), Outcome::NewProfile, nothing},
        {"a stack's \"Amount\": \"2\"", [](Json& p) { p["Inventory"]["Items"].back()["Amount"] = "2"; }, Outcome::Backup,
         nothing},
        // What the game never writes but can still use, mended.
        {"a repeated item record",
         [](Json& p) { p["Inventory"]["Items"].push_back(p["Inventory"]["Items"].back()); }, Outcome::Mended,
         [](GameRun& run) { EXPECT_EQ(run.logic->Inventory().GetItemAmount("id-item-wood1"), 30); }},
        {"two Gustavs", [&](Json& p) { p["Characters"].push_back(p["Characters"][gustav]); }, Outcome::Mended,
         [](GameRun& run) {
             EXPECT_EQ(run.logic->Characters().size(), 2u);
             EXPECT_EQ(run.world.scene().FindAll<CharacterView>().size(), 2u);
         }},
        {"two buildings with one id", [](Json& p) { p["Buildings"].push_back(p["Buildings"][1]); }, Outcome::Mended,
         [&](GameRun& run) { EXPECT_EQ(run.logic->Buildings().size(), played["Buildings"].size()); }},
        {"negative coins", set("/HardCoins", -40), Outcome::Mended,
         [](GameRun& run) { EXPECT_EQ(run.logic->Coins().Value(), 0); }},
        {"\"OrderSlots\": 2147483647", set("/OrderSlots", 2147483647), Outcome::Mended,
         [](GameRun& run) { EXPECT_EQ(run.logic->OrderSlots().Value(), ProfileLimits::kMaxOrderSlots); }},
        {"\"OrderSlots\": 0", set("/OrderSlots", 0), Outcome::Mended,
         [](GameRun& run) { EXPECT_EQ(run.logic->OrderSlots().Value(), 1); }},
        {"\"OpenSlots\": -1", set("/Inventory/Storages/0/OpenSlots", -1), Outcome::Mended,
         [](GameRun& run) { EXPECT_EQ(run.logic->Inventory().DefaultStorage()->OpenSlots(), 0); }},
        {"\"Level\": 2147483647", set("/Level", 2147483647), Outcome::Mended,
         [](GameRun& run) {
             EXPECT_EQ(run.logic->Level().Value(), ProfileLimits::kMaxLevel);
             run.logic->AddExperience(std::numeric_limits<int>::max());   // no level past the last
             EXPECT_EQ(run.logic->Level().Value(), ProfileLimits::kMaxLevel);
         }},
        {"a position of 1e30", [&](Json& p) { p["Characters"][gustav]["Pos"] = VectorToRecordText({1e30f, 0.f, 0.f}); },
         Outcome::Mended, [](GameRun& run) {
             CharacterView* view = CampCharacter(run, "id-character-gustav");
             ASSERT_NE(view, nullptr);
             EXPECT_LE(view->transform().position().x, ProfileLimits::kWorldExtent);
         }},
    };
    LogCapture::ExpectError("cannot be read");
    LogCapture::ExpectError("Loading the backup");
    LogCapture::ExpectError("loaded mended");
    const std::string backup = WriteProfileJson(SavedProfile(5, "Backup"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        Json damaged = played;
        c.damage(damaged);
        const std::string bad = damaged.dump(4);
        WriteBytes(folder.Profile(), bad);
        if (c.outcome == Outcome::Backup) WriteBytes(engine::BackupPath(folder.Profile()), backup);

        GameRun run(folder);
        EXPECT_EQ(engine::Application::exitCode(), 0);
        ASSERT_EQ(run.logic->Level().Value() > 0, true) << "the start went through";
        // Whatever was loaded, the damaged bytes survive the saves of the start, byte for byte.
        const auto kept = folder.Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), bad);
        switch (c.outcome) {
        case Outcome::Backup:
            EXPECT_EQ(run.logic->PlayerName().Value(), "Backup");
            break;
        case Outcome::NewProfile:
            EXPECT_TRUE(run.logic->IsFirstStart());
            break;
        case Outcome::Mended:
            EXPECT_FALSE(run.logic->IsFirstStart());
            EXPECT_EQ(run.logic->Inventory().GetItemAmount("id-item-wood1"), 30) << "the stock is whole";
            c.check(run);
            break;
        }
    }
}

// A load that throws (here: a profile needing mending whose copy cannot be kept, because the copy's
// name would pass the longest path the system takes) is a failed load: the start stops with exit 1
// and makes nothing in the profile's place. The file and its backup stay byte for byte.
TEST(ProfileStartUp, ALoadThatThrowsStopsTheStartAndLosesNothing) {
    // A folder whose profile, backup and temporary file names fit the system's path limit, and
    // whose "profile.json.corrupt-<time>" does not.
    constexpr size_t kPathMax = 4096;
    constexpr size_t kFolderLength = kPathMax - 30;
    DataFolder folder;
    while (folder.path.size() < kFolderLength) {
        folder.path += "/" + std::string(std::min<size_t>(200, kFolderLength - folder.path.size() - 1), 'd');
    }
    ASSERT_EQ(folder.path.size(), kFolderLength);
    fs::create_directories(folder.path);

    Json damaged = Json::parse(PlayedProfile());
    damaged["HardCoins"] = -40;   // loaded mended, so a copy must be kept first
    const std::string bad = damaged.dump(4);
    const std::string backup = WriteProfileJson(SavedProfile(5, "Backup"));
    WriteBytes(folder.Profile(), bad);
    WriteBytes(engine::BackupPath(folder.Profile()), backup);
    LogCapture::ExpectError("The profile could not be loaded");
    LogCapture::ExpectError("The game cannot start");

    {
        GameRun run(folder);
        EXPECT_EQ(engine::Application::exitCode(), 1);
        EXPECT_EQ(run.logic->Level().Value(), 0) << "nothing was loaded and nothing made";
        EXPECT_TRUE(LogCapture::Contains("no copy of it can be kept"));
        run.world.StepSeconds(3.0);   // the quiet ticks of a start that stopped save nothing either
    }
    EXPECT_EQ(ReadBytes(folder.Profile()), bad);
    EXPECT_EQ(ReadBytes(engine::BackupPath(folder.Profile())), backup);
    EXPECT_TRUE(folder.Kept().empty());
}
