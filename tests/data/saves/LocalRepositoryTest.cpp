#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/PersistentDataFolder.h"
#include "data/saves/SaveFiles.h"
#include "data/saves/SaveJson.h"
#include "engine/core/Time.h"

using namespace game;
using testsupport::LogCapture;
using testsupport::TestWorld;
namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

ServerPlayer Profile(int level, const std::string& name) {
    ServerPlayer p;
    p.PlayerId = "device-1";
    p.PlayerName = name;
    p.Level = level;
    p.HardCoins = level * 100;
    p.Parameters.push_back({"location_index", "1"});
    return p;
}

// The files beside the profile whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A scene with the repository on "LocalRepository", its folder in the test's temporary folder.
class LocalRepositoryTest : public ::testing::Test {
public:
    void SetUp() override {
        folder = world.TempDir() + "/data";
        PersistentDataFolder::SetPath(folder);
        repo = &world.CreateWith<LocalRepository>("LocalRepository");
        repo->SetFileName("profile.json");
        repo->SetSettingsClearer([this] {
            ++settingsCleared;
            return true;
        });
        world.Step();
        path = repo->FullPath();
    }

    template <class Op> auto Wait(const Op& op) {
        for (int i = 0; i < 100 && !op->IsDone(); ++i) world.Step();
        EXPECT_TRUE(op->IsDone());
        return op->Result();
    }
    void SaveAndWait(const ServerPlayer& p) {
        auto result = Wait(repo->Save(p));
        ASSERT_TRUE(result.success) << result.error;
    }
    LocalRepository::LoadResult LoadAndWait() { return Wait(repo->Load("device-1")); }
    std::vector<std::string> KeptFiles() const { return FilesStartingWith(folder, "profile.json.corrupt-"); }

    TestWorld world;
    std::string folder;
    std::string path;
    LocalRepository* repo = nullptr;
    int settingsCleared = 0;
};

} // namespace

TEST_F(LocalRepositoryTest, ProfileLivesInThePersistentFolderUnderTheSceneFileName) {
    EXPECT_EQ(path, folder + "/profile.json");
    EXPECT_EQ(LocalRepository::GetProfileFullPath("000003_profile.json"), folder + "/000003_profile.json");
    EXPECT_EQ(repo->Filename(), "profile.json");
}

TEST_F(LocalRepositoryTest, LoadWithNoFileAnswersFileIsNotExistAfterItsWait) {
    auto op = repo->Load("device-1");
    world.StepSeconds(0.09);
    EXPECT_FALSE(op->IsDone());
    world.StepSeconds(0.02);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Result().success);
    EXPECT_EQ(op->Result().error, "File is not exist.");
    EXPECT_FALSE(op->Result().record);
}

TEST_F(LocalRepositoryTest, SavedProfileIsThePrettyJsonAndLoadsBackEqual) {
    auto fixture = ReadProfileJson(ReadBytes(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/data/fixtures/profile.json"));
    ASSERT_TRUE(fixture.success);
    auto save = repo->Save(fixture.record);
    EXPECT_FALSE(save->IsDone());   // written after its 1 ms wait, on the next frame
    world.Step();
    ASSERT_TRUE(save->IsDone());
    EXPECT_TRUE(save->Result().success);
    EXPECT_EQ(save->Result().error, "");
    EXPECT_EQ(ReadBytes(path), WriteProfileJson(fixture.record));

    auto load = LoadAndWait();
    EXPECT_TRUE(load.success);
    EXPECT_EQ(load.error, "");
    ASSERT_TRUE(load.record);
    EXPECT_EQ(*load.record, fixture.record);
}

TEST_F(LocalRepositoryTest, UnreadableProfileIsKeptAsideByteForByteAndTheBackupLoads) {
    const std::string good = WriteProfileJson(Profile(3, "Before"));
    const std::string cases[] = {
        "", good.substr(0, good.size() / 2), "not a profile", "[1, 2, 3]", R"({"PlayerId": "device-1", "Level": 0})",
        std::string("\x00\x01\xff\xfe junk", 9),
    };
    int round = 0;
    for (const std::string& bad : cases) {
        SCOPED_TRACE("case " + std::to_string(round));
        world.AdvanceClock(3600);   // a kept file per case, each under its own time
        SaveAndWait(Profile(3, "Before"));
        SaveAndWait(Profile(4, "Latest"));   // the first becomes the backup
        WriteBytes(path, bad);               // the disk damages the latest

        LogCapture::ExpectError("cannot be read");
        LogCapture::ExpectError("Loading the backup");
        auto load = LoadAndWait();
        ASSERT_TRUE(load.success) << load.error;
        EXPECT_EQ(load.record->PlayerName, "Before");

        auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(ReadBytes(kept.back()), bad);
        EXPECT_FALSE(fs::exists(path));

        // The game saves the loaded profile: the kept bytes stay as they are.
        SaveAndWait(*load.record);
        EXPECT_EQ(ReadBytes(kept.back()), bad);
        EXPECT_EQ(ReadBytes(path), good);
        ++round;
    }
}

TEST_F(LocalRepositoryTest, UnreadableProfileWithoutAGoodBackupFailsAndTheNewProfileSparesItsBytes) {
    const std::string bad = "{\"PlayerId\": \"device-1\", \"Level\": 9, \"Inven";
    fs::create_directories(folder);
    WriteBytes(path, bad);
    WriteBytes(savefiles::BackupPath(path), "also broken");

    LogCapture::ExpectError("cannot be read");
    auto load = LoadAndWait();
    EXPECT_FALSE(load.success);
    EXPECT_FALSE(load.record);
    EXPECT_NE(load.error, "File is not exist.");
    EXPECT_NE(load.error.find("cannot be read"), std::string::npos);

    // Both were moved aside; the player service now starts and saves a new profile.
    auto keptMain = KeptFiles();
    auto keptBackup = FilesStartingWith(folder, "profile.json.bak.corrupt-");
    ASSERT_EQ(keptMain.size(), 1u);
    ASSERT_EQ(keptBackup.size(), 1u);
    SaveAndWait(Profile(1, "New"));
    SaveAndWait(Profile(1, "New again"));
    EXPECT_EQ(ReadBytes(keptMain[0]), bad);
    EXPECT_EQ(ReadBytes(keptBackup[0]), "also broken");
    EXPECT_EQ(LoadAndWait().record->PlayerName, "New again");
}

TEST_F(LocalRepositoryTest, MissingProfileWithABackupLoadsTheBackup) {
    SaveAndWait(Profile(5, "Only in the backup"));
    SaveAndWait(Profile(6, "Lost"));
    fs::remove(path);
    auto load = LoadAndWait();
    ASSERT_TRUE(load.success);
    EXPECT_EQ(load.record->PlayerName, "Only in the backup");
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "loading its backup"));
}

// The process dies after the new bytes are on disk in the temp file and before the rename.
TEST_F(LocalRepositoryTest, KillBetweenWriteAndRenameLeavesTheOldProfileLoadable) {
    SaveAndWait(Profile(7, "Old"));
    const std::string newer = WriteProfileJson(Profile(8, "Newer"));

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        savefiles::WriteTempFile(path, newer.substr(0, newer.size() / 3));   // killed mid-way, too
        savefiles::WriteTempFile(path, newer);
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(savefiles::TempPath(path)));

    auto load = LoadAndWait();
    ASSERT_TRUE(load.success);
    EXPECT_EQ(load.record->PlayerName, "Old");

    // The next save goes through whole; the stray temp file is gone.
    SaveAndWait(Profile(9, "Next"));
    EXPECT_FALSE(fs::exists(savefiles::TempPath(path)));
    EXPECT_EQ(LoadAndWait().record->PlayerName, "Next");
    EXPECT_EQ(ReadProfileJson(ReadBytes(savefiles::BackupPath(path))).record.PlayerName, "Old");
}

TEST_F(LocalRepositoryTest, FailedWriteIsReportedAndTheOldProfileStays) {
    SaveAndWait(Profile(2, "Kept"));
    const std::string before = ReadBytes(path);

    // The profile's name is taken by a folder: the write cannot land.
    repo->SetFileName("taken");
    fs::create_directories(folder + "/taken/inside");
    LogCapture::ExpectError("Cannot save the profile");
    auto blocked = Wait(repo->Save(Profile(3, "Lost")));
    EXPECT_FALSE(blocked.success);
    EXPECT_FALSE(blocked.error.empty());

    // The data folder's path is a file.
    repo->SetFileName("profile.json");
    PersistentDataFolder::SetPath(path + "/sub");
    auto notAFolder = Wait(repo->Save(Profile(3, "Lost")));
    EXPECT_FALSE(notAFolder.success);
    EXPECT_NE(notAFolder.error.find("Not a directory"), std::string::npos) << notAFolder.error;

    PersistentDataFolder::SetPath(folder);
    EXPECT_EQ(ReadBytes(path), before);
}

// A folder the game may not write to. Root writes anywhere, so the save runs as an ordinary user.
TEST_F(LocalRepositoryTest, WriteIntoAReadOnlyFolderReportsFailure) {
    SaveAndWait(Profile(2, "Kept"));
    const std::string before = ReadBytes(path);
    fs::permissions(world.TempDir(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec |
                                fs::perms::group_read | fs::perms::others_read);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        auto result = repo->SaveNow(Profile(3, "Lost"));
        ::_exit(result.success ? 0 : (result.error.find("Permission denied") != std::string::npos ? 1 : 3));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: written, 2: could not drop root, 3: failed for another reason";
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(LocalRepositoryTest, SavesDueTogetherWriteOnlyTheNewestSnapshot) {
    SaveAndWait(Profile(1, "A"));
    ServerPlayer changing = Profile(2, "B");
    auto first = repo->Save(changing);
    changing.PlayerName = "C";
    changing.Level = 3;
    auto second = repo->Save(changing);
    changing.PlayerName = "not saved: changed after the last call";
    world.Step();

    ASSERT_TRUE(first->IsDone());
    ASSERT_TRUE(second->IsDone());
    EXPECT_TRUE(first->Result().success);
    EXPECT_TRUE(second->Result().success);
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "C");
    // B was never written: the backup is still the file from before both saves.
    EXPECT_EQ(ReadProfileJson(ReadBytes(savefiles::BackupPath(path))).record.PlayerName, "A");

    // Saves of successive frames are written one after another; the file ends with the newest.
    for (int i = 0; i < 5; ++i) {
        repo->Save(Profile(10 + i, "frame " + std::to_string(i)));
        world.Step();
    }
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "frame 4");
    EXPECT_EQ(ReadProfileJson(ReadBytes(savefiles::BackupPath(path))).record.PlayerName, "frame 3");
}

TEST_F(LocalRepositoryTest, OperationsFinishInTheOrderTheyAreDue) {
    std::vector<std::string> finished;
    auto note = [&finished](std::string what) { return [&finished, what](const auto&) { finished.push_back(what); }; };
    SaveAndWait(Profile(1, "Old"));

    auto load = repo->Load("device-1");   // waits 100 ms: sees what the saves below write
    load->OnCompleted(note("load"));
    repo->Save(Profile(2, "A"))->OnCompleted(note("save A"));
    repo->Reset("device-1")->OnCompleted(note("reset"));
    repo->Save(Profile(3, "B"))->OnCompleted(note("save B"));
    Wait(load);

    EXPECT_EQ(finished, (std::vector<std::string>{"save A", "reset", "save B", "load"}));
    EXPECT_EQ(load->Result().record->PlayerName, "B");
    EXPECT_EQ(settingsCleared, 1);
}

TEST_F(LocalRepositoryTest, FailingCallbackDoesNotStopTheQueue) {
    LogCapture::ExpectError("repository callback");
    repo->Save(Profile(1, "A"))->OnCompleted([](const auto&) { throw std::runtime_error("caller bug"); });
    auto after = repo->Save(Profile(2, "B"));
    bool ran = false;
    after->OnCompleted([&ran](const auto& result) { ran = result.success; });
    world.Step();
    EXPECT_TRUE(ran);
}

TEST_F(LocalRepositoryTest, SaveNowWritesBeforeReturningAndSupersedesWaitingSaves) {
    auto waiting = repo->Save(Profile(1, "Waiting"));
    auto result = repo->SaveNow(Profile(2, "Now"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "Now");
    ASSERT_TRUE(waiting->IsDone());
    EXPECT_TRUE(waiting->Result().success);
    world.Step(10);
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "Now");
    EXPECT_FALSE(repo->HasPendingOperations());
}

TEST_F(LocalRepositoryTest, WaitingSavesAreWrittenWhenTheGameQuitsOrLosesFocusOrTheRepositoryGoes) {
    struct Case {
        const char* name;
        std::function<void(LocalRepositoryTest&)> event;
    };
    const Case cases[] = {
        {"focus lost", [](LocalRepositoryTest& t) { t.world.engine().SendAppFocus(false); }},
        {"deactivated", [](LocalRepositoryTest& t) { t.repo->gameObject().SetActive(false); }},
        {"quit", [](LocalRepositoryTest& t) { t.world.engine().Quit(); }},
    };
    for (const Case& c : cases) {
        auto op = repo->Save(Profile(1, c.name));
        c.event(*this);
        EXPECT_TRUE(op->IsDone()) << c.name;
        EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, c.name);
        repo->gameObject().SetActive(true);
    }
    // An inactive repository gets no frames: it does the work at once.
    repo->gameObject().SetActive(false);
    auto direct = repo->Save(Profile(1, "while inactive"));
    EXPECT_TRUE(direct->IsDone());
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "while inactive");
}

TEST_F(LocalRepositoryTest, DestroyedRepositoryWritesWhatWasWaiting) {
    auto op = repo->Save(Profile(1, "last words"));
    world.engine().scene().DestroyNow(repo->gameObject());
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "last words");
}

TEST_F(LocalRepositoryTest, ResetDeletesTheProfileItsBackupAndEverySetting) {
    SaveAndWait(Profile(1, "A"));
    SaveAndWait(Profile(2, "B"));
    ASSERT_TRUE(fs::exists(savefiles::BackupPath(path)));
    WriteBytes(path + ".corrupt-20250101-000000", "kept bytes");

    auto reset = Wait(repo->Reset("device-1"));
    EXPECT_TRUE(reset.success);
    EXPECT_FALSE(reset.record);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(savefiles::BackupPath(path)));
    EXPECT_EQ(settingsCleared, 1);
    EXPECT_EQ(ReadBytes(path + ".corrupt-20250101-000000"), "kept bytes");   // never deleted
    EXPECT_EQ(LoadAndWait().error, "File is not exist.");

    // With no file it still clears the settings and succeeds.
    auto again = Wait(repo->Reset("device-1"));
    EXPECT_TRUE(again.success);
    EXPECT_EQ(settingsCleared, 2);
}

TEST_F(LocalRepositoryTest, SavesRunWhileTheGameIsPaused) {
    engine::Time::SetTimeScale(0.f);
    auto op = repo->Save(Profile(1, "paused"));
    world.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(ReadProfileJson(ReadBytes(path)).record.PlayerName, "paused");
}
