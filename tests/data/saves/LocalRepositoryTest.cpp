/*
 * Checks the profile repository on real files in a temporary data folder: saving, loading, keeping
 * damaged files aside, falling back on the backup and resetting. The fixture puts the repository
 * into a test world, where queued work normally advances as frames are stepped, so a test starts a
 * task, steps the world and then looks at both the answer and the bytes on disk. A save over an
 * existing profile turns the old file into the backup, which is why many cases begin with two
 * saves. Errors a case is meant to log are announced through ExpectError before the call that
 * causes them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LogCapture.h"
#include "TestWorld.h"
#include "data/saves/LocalRepository.h"
#include "data/saves/ProfileRepair.h"
#include "data/saves/SaveJson.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"

using namespace game;
using testsupport::LogCapture;
using testsupport::TestWorld;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as they are on disk. A missing file gives an empty string
// just like an empty one, so existence has to be checked separately.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// on return. It creates no folders and reports no failure, so tests that write before any save
// create the data folder first.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The coins follow the level, so level 3 has 300. The player id is the one the tests pass to Load
// and Reset.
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
        // With 0 as its last position rfind can match at the start alone, which makes this a test
        // for a prefix.
        if (name.rfind(prefix, 0) == 0) found.push_back(entry.path().string());
    }
    // A directory is listed in no particular order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// Receives a task's answer in a routine, as a caller of the repository does.
template <class R>
engine::Task<> Capture(engine::Task<R> task, std::shared_ptr<std::optional<R>> out) {
    // The task and the shared slot are taken by value, so this coroutine holds both for itself and
    // can go on after Start has returned.
    R result = co_await task;
    *out = std::move(result);
}

// An object of its own to run the awaiting routines, so that they do not depend on the
// repository's object, which some tests switch off or destroy.
struct Caller : engine::Component {};

// A scene with the repository on "LocalRepository"; the test's data folder is a temporary one.
class LocalRepositoryTest : public ::testing::Test {
public:
    // The world member is constructed before SetUp runs, so the data path read here is already the
    // temporary one. The full path is taken last, after the file name has been set.
    void SetUp() override {
        folder = engine::Application::persistentDataPath();
        repo = &world.CreateWith<LocalRepository>("LocalRepository");
        repo->SetFileName("profile.json");
        caller = &world.CreateWith<Caller>("Caller");
        world.Step();
        path = repo->FullPath();
    }

    // Starts awaiting `task`; the answer appears once the task resumes.
    template <class R> std::shared_ptr<std::optional<R>> Start(engine::Task<R> task) {
        // An empty optional means that no answer has come yet, which is different from an answer
        // that reports failure. The slot is shared, so it outlives whichever of the routine and
        // the test finishes first.
        auto out = std::make_shared<std::optional<R>>();
        caller->RunAsync(Capture(std::move(task), out));
        return out;
    }
    // Steps at most 100 frames, so a task that never answers fails the test instead of hanging it.
    // The caller then gets a default R, so R must have a default constructor.
    template <class R> R Wait(engine::Task<R> task) {
        auto out = Start(std::move(task));
        for (int i = 0; i < 100 && !*out; ++i) world.Step();
        EXPECT_TRUE(out->has_value());
        return out->value_or(R{});
    }
    // A failed ASSERT leaves just this helper; the test that called it carries on.
    void SaveAndWait(const ServerPlayer& p) {
        auto result = Wait(repo->Save(p));
        ASSERT_TRUE(result.success) << result.error;
    }
    LocalRepository::LoadResult LoadAndWait() { return Wait(repo->Load("device-1")); }
    // Reads the file directly and not through the repository, because a load may move files aside
    // or turn to the backup and so change what is being checked.
    std::string SavedName() { return ReadProfileJson(ReadBytes(path)).record.PlayerName; }
    std::string BackupName() { return ReadProfileJson(ReadBytes(engine::BackupPath(path))).record.PlayerName; }
    // Finds kept copies of the profile itself. Those of the backup begin with
    // profile.json.bak.corrupt- and are not included.
    std::vector<std::string> KeptFiles() const { return FilesStartingWith(folder, "profile.json.corrupt-"); }

    // Declared first and therefore destroyed last. The repository and the caller are plain
    // pointers to components living in this world.
    TestWorld world;
    std::string folder;
    std::string path;
    LocalRepository* repo = nullptr;
    Caller* caller = nullptr;
};

} // namespace

TEST_F(LocalRepositoryTest, ProfileLivesInThePersistentFolderUnderTheSceneFileName) {
    EXPECT_EQ(path, folder + "/profile.json");
    EXPECT_EQ(LocalRepository::GetProfileFullPath("000003_profile.json"), folder + "/000003_profile.json");
    EXPECT_EQ(repo->Filename(), "profile.json");
}

TEST_F(LocalRepositoryTest, LoadWithNoFileAnswersFileIsNotExistAfterItsWait) {
    auto answer = Start(repo->Load("device-1"));
    // There is no answer after 0.09 seconds but there is one after 0.11, which places the end of
    // the wait between the two.
    world.StepSeconds(0.09);
    EXPECT_FALSE(answer->has_value());
    world.StepSeconds(0.02);
    ASSERT_TRUE(answer->has_value());
    EXPECT_FALSE((*answer)->success);
    EXPECT_EQ((*answer)->error, "File is not exist.");
    EXPECT_FALSE((*answer)->record);
}

TEST_F(LocalRepositoryTest, SavedProfileIsThePrettyJsonAndLoadsBackEqual) {
    auto fixture = ReadProfileJson(ReadBytes(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/data/fixtures/profile.json"));
    ASSERT_TRUE(fixture.success);
    auto save = Start(repo->Save(fixture.record));
    EXPECT_FALSE(save->has_value());   // written after its 1 ms wait, on the next frame
    world.Step();
    ASSERT_TRUE(save->has_value());
    EXPECT_TRUE((*save)->success);
    EXPECT_EQ((*save)->error, "");
    // Compares the text and not just the values, so a change in layout or key order fails here
    // too.
    EXPECT_EQ(ReadBytes(path), WriteProfileJson(fixture.record));

    auto load = LoadAndWait();
    EXPECT_TRUE(load.success);
    EXPECT_EQ(load.error, "");
    ASSERT_TRUE(load.record);
    EXPECT_EQ(*load.record, fixture.record);
}

TEST_F(LocalRepositoryTest, UnreadableProfileIsKeptAsideByteForByteAndTheBackupLoads) {
    const std::string good = WriteProfileJson(Profile(3, "Before"));
    // The damage ranges from an empty file and one cut in half to valid JSON of the wrong shape
    // and a record with Level 0. The last text needs its length of 9 spelled out, because it
    // starts with a zero byte, where a C string would end.
    const std::string cases[] = {
        "", good.substr(0, good.size() / 2), "not a profile", "[1, 2, 3]", R"({"PlayerId": "device-1", "Level": 0})",
        std::string("\x00\x01\xff\xfe junk", 9),
    };
    LogCapture::ExpectError("cannot be read");
    LogCapture::ExpectError("Loading the backup");
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.substr(0, 20));
        SaveAndWait(Profile(3, "Before"));
        SaveAndWait(Profile(4, "Latest"));   // the first becomes the backup
        WriteBytes(path, bad);               // the disk damages the latest
        // Copies kept by earlier rounds are still in the folder, so the one made in this round is
        // found by comparing the lists before and after the load.
        const auto keptBefore = KeptFiles();

        auto load = LoadAndWait();
        ASSERT_TRUE(load.success) << load.error;
        EXPECT_EQ(load.record->PlayerName, "Before");

        std::vector<std::string> kept;
        for (const auto& file : KeptFiles()) {
            if (std::find(keptBefore.begin(), keptBefore.end(), file) == keptBefore.end()) kept.push_back(file);
        }
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), bad);
        // The damaged file was moved and not copied, so its name stays free until the next save.
        EXPECT_FALSE(fs::exists(path));

        // The game saves the loaded profile: the kept bytes stay as they are.
        SaveAndWait(*load.record);
        EXPECT_EQ(ReadBytes(kept[0]), bad);
        // The backup held the level 3 profile, so writing it back must give exactly the text in
        // good.
        EXPECT_EQ(ReadBytes(path), good);
    }
}

namespace {

using Json = nlohmann::ordered_json;

// Every array and every nested record of `json`, by JSON pointer, the root left out.
void Containers(const Json& json, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    // Only arrays and objects count as structured, so the recursion ends at plain values. A
    // container is listed before what it holds, and an empty one is listed too.
    if (!json.is_structured()) return;
    if (!at.empty()) out.push_back(at);
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) Containers(it.value(), at / it.key(), out);
    } else {
        // The index becomes the next part of the pointer: element 0 of the list under the key
        // Characters is /Characters/0.
        for (size_t i = 0; i < json.size(); ++i) Containers(json[i], at / i, out);
    }
}

} // namespace

TEST_F(LocalRepositoryTest, AnyValueOfTheWrongTypeMakesTheFileUnreadableSoNothingItHeldIsDropped) {
    // Reading around a wrong type would drop what it held (the whole stock for "Inventory": []):
    // the file is kept aside whole and the backup loads instead.
    const Json fixture = Json::parse(ReadBytes(std::string(BRAMBLEHOLT_SOURCE_DIR) + "/tests/data/fixtures/profile.json"));
    struct Case {
        std::string name;
        Json damaged;
    };
    std::vector<Case> cases;
    std::vector<Json::json_pointer> containers;
    Containers(fixture, Json::json_pointer(), containers);
    for (size_t i = 0; i < containers.size(); ++i) {
        // A list becomes a record or a text, a record a list or a number, in turns.
        const Json& at = fixture.at(containers[i]);
        // The parity of the index switches between two wrong kinds. An array at an even index
        // becomes an empty record and at an odd one the text none; a record becomes an empty list
        // or the number 3.
        const Json wrong = at.is_array() ? (i % 2 ? Json("none") : Json::object()) : (i % 2 ? Json(3) : Json::array());
        // Each case copies the whole fixture and then has one place overwritten, so a refusal can
        // be put down to that place.
        Case c{containers[i].to_string() + " = " + wrong.dump(), fixture};
        c.damaged[containers[i]] = wrong;
        cases.push_back(std::move(c));
    }
    // Values inside what the player owns, of the wrong type.
    const std::pair<const char*, Json> values[] = {
        {"/Inventory/Items/1/Amount", "2"}, {"/Inventory/Storages/0/Slots/0/Amount", "2"}, {"/HardCoins", "2"},
        {"/Characters/0/Id", 2},           {"/Orders/0/Id", true},                       {"/Buildings/0/Level", "2"},
        {"/OrderSlots", "2"},              {"/Characters/0/Hp", "full"},
    };
    for (const auto& [pointer, wrong] : values) {
        Case c{std::string(pointer) + " = " + wrong.dump(), fixture};
        // Indexing by pointer adds a missing key instead of failing, so the pointers listed above
        // have to name values that the fixture really has.
        c.damaged[Json::json_pointer(pointer)] = wrong;
        cases.push_back(std::move(c));
    }

    LogCapture::ExpectError("cannot be read");
    LogCapture::ExpectError("Loading the backup");
    // No save has run yet in this test, so nothing else is sure to have created the folder.
    fs::create_directories(folder);
    const std::string backup = WriteProfileJson(Profile(3, "Backup"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the copies of the previous case lets the check below ask for exactly one.
        for (const auto& file : KeptFiles()) fs::remove(file);
        // Written anew for each case, so the outcome does not depend on what the previous load did
        // with the backup.
        WriteBytes(engine::BackupPath(path), backup);
        const std::string bad = c.damaged.dump(4);
        WriteBytes(path, bad);

        auto load = LoadAndWait();
        ASSERT_TRUE(load.success) << load.error;
        EXPECT_EQ(load.record->PlayerName, "Backup");
        const auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), bad);
    }
}

TEST_F(LocalRepositoryTest, FilesThatAreNoProfileAreRefusedUnreadWithoutBlocking) {
    LogCapture::ExpectError("cannot be read");
    LogCapture::ExpectError("Loading the backup");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a file beyond the size limit",
         [&] {
             // Valid JSON, padded past the limit: its size alone decides.
             std::string big = WriteProfileJson(Profile(9, "Huge"));
             // The spaces go in right after the opening brace, where JSON allows them. The file
             // ends up over the limit by the length of the profile text itself.
             big.insert(1, LocalRepository::kMaxProfileBytes, ' ');
             WriteBytes(path, big);
         },
         "larger than"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", path); }, "not a regular file"},
    };
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : KeptFiles()) fs::remove(file);
        SaveAndWait(Profile(3, "Backup"));
        SaveAndWait(Profile(4, "Latest"));
        // The name has to be free first, since neither mkfifo nor create_symlink replaces an
        // existing file. The save before this has already made the level 3 profile the backup.
        fs::remove(path);
        c.make();

        auto load = LoadAndWait();   // a FIFO opened for a blocking read would hang here
        ASSERT_TRUE(load.success) << load.error;
        EXPECT_EQ(load.record->PlayerName, "Backup");
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Error, c.reason));
        EXPECT_EQ(KeptFiles().size(), 1u);
        // symlink_status looks at the link itself and not at its target, so a link left behind
        // would count as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    }
}

TEST_F(LocalRepositoryTest, ProfileThatNeededMendingLoadsMendedAndItsOriginalIsKept) {
    ServerPlayer damaged = Profile(5, "Mended");
    // Both values have the right type and are merely out of range, so the profile is mended and
    // not refused: the coins rise to 0 and the order slots come down to the limit.
    damaged.HardCoins = -40;
    damaged.OrderSlots = 2147483647;
    const std::string bad = WriteProfileJson(damaged);
    fs::create_directories(folder);
    WriteBytes(path, bad);
    LogCapture::ExpectError("loaded mended");

    auto load = LoadAndWait();
    ASSERT_TRUE(load.success) << load.error;
    EXPECT_EQ(load.record->HardCoins, 0);
    EXPECT_EQ(load.record->OrderSlots, ProfileLimits::kMaxOrderSlots);
    const auto kept = KeptFiles();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), bad);
    EXPECT_EQ(ReadBytes(path), bad) << "the file itself stays until the game saves";

    // Two saves later the original is still there to be had.
    SaveAndWait(*load.record);
    // The first save turns the damaged file into the backup and the second pushes it out of there,
    // so from here on the kept copy is the one place that still has the original bytes.
    SaveAndWait(*load.record);
    EXPECT_EQ(ReadBytes(kept[0]), bad);
    EXPECT_EQ(LoadAndWait().record->HardCoins, 0);
    EXPECT_EQ(KeptFiles().size(), 1u) << "a mended file that is saved back needs no second copy";
}

TEST_F(LocalRepositoryTest, UnreadableProfileWithoutAGoodBackupFailsAndTheNewProfileSparesItsBytes) {
    // The text breaks off in the middle of a key, as a file does that was only partly written.
    const std::string bad = "{\"PlayerId\": \"device-1\", \"Level\": 9, \"Inven";
    fs::create_directories(folder);
    WriteBytes(path, bad);
    WriteBytes(engine::BackupPath(path), "also broken");

    LogCapture::ExpectError("cannot be read");
    auto load = LoadAndWait();
    EXPECT_FALSE(load.success);
    EXPECT_FALSE(load.record);
    // A damaged profile must not be reported like a missing one, so the two messages have to
    // differ.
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
    // A missing file is logged as a warning, whereas an unreadable one is logged as an error.
    EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, "loading its backup"));
}

// The process dies partway through a save: after the new bytes are on disk in the temp file, or
// after the backup was made, and before the rename.
TEST_F(LocalRepositoryTest, KillBetweenWriteAndRenameLeavesTheOldProfileLoadable) {
    // The simulated stop is set by a free function and not on the world. Clearing it in a
    // destructor also covers a failed ASSERT that leaves the test early, so it cannot reach the
    // tests that follow.
    struct NoKillAfterwards {
        ~NoKillAfterwards() { engine::SimulateKillDuringAtomicWrite(engine::AtomicWriteStop::None); }
    } restore;
    LogCapture::ExpectError("Simulated kill");
    for (auto stop : {engine::AtomicWriteStop::AfterTempWritten, engine::AtomicWriteStop::AfterBackupKept}) {
        SCOPED_TRACE(static_cast<int>(stop));
        SaveAndWait(Profile(7, "Old"));
        engine::SimulateKillDuringAtomicWrite(stop);
        EXPECT_FALSE(Wait(repo->Save(Profile(8, "Newer"))).success);
        // Switched off before going on, or the whole save further down would be stopped as well.
        engine::SimulateKillDuringAtomicWrite(engine::AtomicWriteStop::None);

        auto load = LoadAndWait();
        ASSERT_TRUE(load.success);
        EXPECT_EQ(load.record->PlayerName, "Old");

        // The next save goes through whole.
        SaveAndWait(Profile(9, "Next"));
        EXPECT_EQ(LoadAndWait().record->PlayerName, "Next");
        // The interrupted save left Old in place as the profile at either stop, so the next
        // complete save makes Old the backup. Newer turns up in neither file.
        EXPECT_EQ(BackupName(), "Old");
    }
}

TEST_F(LocalRepositoryTest, FailedWriteIsReportedAndTheOldProfileStays) {
    SaveAndWait(Profile(2, "Kept"));
    const std::string before = ReadBytes(path);
    LogCapture::ExpectError("Cannot save the profile");

    // The profile's name is taken by a folder: the write cannot land.
    repo->SetFileName("taken");
    // A rename cannot put a file in the place of a folder, so the save fails at its last step at
    // the latest.
    fs::create_directories(folder + "/taken/inside");
    auto blocked = Wait(repo->Save(Profile(3, "Lost")));
    EXPECT_FALSE(blocked.success);
    EXPECT_FALSE(blocked.error.empty());

    // The data folder's path is a file.
    repo->SetFileName("profile.json");
    // The path names the profile saved above, which is a file, so nothing can be created beneath
    // it and the system answers that it is not a directory.
    engine::Application::SetFolders({path + "/sub", folder + "/cache"});
    auto notAFolder = Wait(repo->Save(Profile(3, "Lost")));
    EXPECT_FALSE(notAFolder.success);
    EXPECT_NE(notAFolder.error.find("Not a directory"), std::string::npos) << notAFolder.error;

    engine::Application::SetFolders({folder, folder + "/cache"});
    EXPECT_EQ(ReadBytes(path), before);
}

// A folder the game may not write to. Root writes anywhere, so the save runs as an ordinary user.
TEST_F(LocalRepositoryTest, WriteIntoAReadOnlyFolderReportsFailure) {
    SaveAndWait(Profile(2, "Kept"));
    const std::string before = ReadBytes(path);
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    // The child may run as another user, who needs execute permission on the parent folder to get
    // to the data folder at all. Without it the save would be refused at the parent and prove
    // nothing about the read-only folder.
    fs::permissions(world.TempDir(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, readOnly);
    // Giving up root cannot be undone, so it happens in a child process; the test itself keeps the
    // rights it needs to restore the folder.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner, which would carry on with the tests a second
    // time. It leaves through _exit, which runs no exit handlers, and reports its result as the
    // exit code.
    if (child == 0) {
        // The group is changed before the user, because after setuid the process no longer has the
        // right to change its group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
        // The child steps no frames, so it needs the save that finishes before it returns.
        auto result = repo->SaveNow(Profile(3, "Lost"));
        ::_exit(result.success ? 0 : (result.error.find("Permission denied") != std::string::npos ? 1 : 3));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Write permission comes back before the result is checked, so that a failed check does not
    // leave a folder that cannot be cleaned up.
    fs::permissions(folder, fs::perms::owner_all);
    // The exit code has a meaning only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "0: written, 2: could not drop root, 3: failed for another reason";
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(LocalRepositoryTest, SavesDueTogetherWriteOnlyTheNewestSnapshot) {
    SaveAndWait(Profile(1, "A"));
    ServerPlayer changing = Profile(2, "B");
    // Save takes its snapshot during the call, so later changes to this profile do not reach it.
    // The first call holds B, the second holds C, and the last name given below is in neither.
    auto first = Start(repo->Save(changing));
    changing.PlayerName = "C";
    changing.Level = 3;
    auto second = Start(repo->Save(changing));
    changing.PlayerName = "not saved: changed after the last call";
    // Both saves fall due in this one frame. Just the newer is written, yet both callers are told
    // that they succeeded, since the file is at least as new as what they asked for.
    world.Step();

    ASSERT_TRUE(first->has_value());
    ASSERT_TRUE(second->has_value());
    EXPECT_TRUE((*first)->success);
    EXPECT_TRUE((*second)->success);
    EXPECT_EQ(SavedName(), "C");
    // B was never written: the backup is still the file from before both saves.
    EXPECT_EQ(BackupName(), "A");

    // Saves of successive frames are written one after another; the file ends with the newest.
    for (int i = 0; i < 5; ++i) {
        Start(repo->Save(Profile(10 + i, "frame " + std::to_string(i))));
        world.Step();
    }
    EXPECT_EQ(SavedName(), "frame 4");
    EXPECT_EQ(BackupName(), "frame 3");
}

TEST_F(LocalRepositoryTest, NobodyNeedsToAwaitASave) {
    (void)repo->Save(Profile(1, "fire and forget"));   // the task is dropped at once
    // The request is queued in the repository and not in the returned task, so dropping the task
    // does not cancel the write.
    world.Step();
    EXPECT_EQ(SavedName(), "fire and forget");
}

TEST_F(LocalRepositoryTest, OperationsRunInRequestOrder) {
    // A reset between two saves deletes the first; one after them deletes both.
    Start(repo->Save(Profile(2, "A")));
    Start(repo->Reset("device-1"));
    Start(repo->Save(Profile(3, "B")));
    // A single step carries out all three requests in turn. B is written after the reset, when
    // there is no earlier file left to become its backup.
    world.Step();
    EXPECT_EQ(SavedName(), "B");
    EXPECT_FALSE(fs::exists(engine::BackupPath(path)));   // A never became the backup of B

    Start(repo->Save(Profile(4, "C")));
    Start(repo->Reset("device-1"));
    // Here the reset comes last, so neither the new C nor the B written before it remains.
    world.Step();
    EXPECT_FALSE(fs::exists(path));

    // A load waits longer than a save requested after it, so it sees that save.
    auto load = Start(repo->Load("device-1"));
    Start(repo->Save(Profile(5, "D")));
    // Long enough for the load's wait of about a tenth of a second, while the save falls due on
    // the next frame and is written well before that.
    world.StepSeconds(0.12);
    ASSERT_TRUE(load->has_value());
    EXPECT_EQ((*load)->record->PlayerName, "D");
}

TEST_F(LocalRepositoryTest, SaveNowWritesBeforeReturningAndSupersedesWaitingSaves) {
    auto waiting = Start(repo->Save(Profile(1, "Waiting")));
    // No frame is stepped here, so the checks that follow hold only if the write is complete on
    // return. The waiting save is older and must not be written over this one afterwards.
    auto result = repo->SaveNow(Profile(2, "Now"));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(SavedName(), "Now");
    EXPECT_FALSE(repo->HasPendingOperations());
    // Ten frames give a leftover save time to show itself. The waiting caller is still told of
    // success, although its own snapshot was passed over for the newer one.
    world.Step(10);
    ASSERT_TRUE(waiting->has_value());
    EXPECT_TRUE((*waiting)->success);
    EXPECT_EQ(SavedName(), "Now");
}

TEST_F(LocalRepositoryTest, WaitingSavesAreWrittenWhenTheGameQuitsOrLosesFocusOrTheRepositoryGoes) {
    struct Case {
        const char* name;
        std::function<void(LocalRepositoryTest&)> event;
    };
    const Case cases[] = {
        {"focus lost", [](LocalRepositoryTest& t) { t.world.engine().SendAppFocus(false); }},
        {"deactivated", [](LocalRepositoryTest& t) { t.repo->gameObject().SetActive(false); }},
        {"destroyed", [](LocalRepositoryTest& t) { t.world.scene().DestroyNow(t.repo->gameObject()); }},
    };
    for (const Case& c : cases) {
        (void)repo->Save(Profile(1, c.name));
        // No frame passes between the request and the event, so it is the event itself that has to
        // cause the write.
        c.event(*this);
        EXPECT_EQ(SavedName(), c.name);
        // The destroyed case needs a new repository. It is created without SetFileName while the
        // checks go on reading profile.json, so they rely on that being the default name.
        if (!repo->IsAlive()) repo = &world.CreateWith<LocalRepository>("LocalRepository");
        repo->gameObject().SetActive(true);
    }
    // An inactive repository gets no frames: it does the work at once.
    repo->gameObject().SetActive(false);
    (void)repo->Save(Profile(1, "while inactive"));
    EXPECT_EQ(SavedName(), "while inactive");
    repo->gameObject().SetActive(true);

    (void)repo->Save(Profile(1, "quit"));
    // Again without a step: quitting has to write out what is still waiting.
    world.engine().Quit();
    EXPECT_EQ(SavedName(), "quit");
}

TEST_F(LocalRepositoryTest, ResetDeletesTheProfileItsBackupAndEverySetting) {
    SaveAndWait(Profile(1, "A"));
    SaveAndWait(Profile(2, "B"));
    ASSERT_TRUE(fs::exists(engine::BackupPath(path)));
    // Named like the copies a load keeps aside, which a reset has to leave alone.
    WriteBytes(path + ".corrupt-20250101T000000Z", "kept bytes");
    engine::Prefs::SetString("cur_lang", "Russian");
    engine::Prefs::SetInt("SessionId", 4);
    // The settings are written to disk first, so that the check of settings.json below shows that
    // the reset updated the file and not just the values in memory.
    ASSERT_TRUE(engine::Prefs::Save());

    auto reset = Wait(repo->Reset("device-1"));
    EXPECT_TRUE(reset.success);
    EXPECT_FALSE(reset.record);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(engine::BackupPath(path)));
    EXPECT_FALSE(engine::Prefs::HasKey("cur_lang"));
    EXPECT_FALSE(engine::Prefs::HasKey("SessionId"));
    EXPECT_EQ(ReadBytes(folder + "/settings.json").find("SessionId"), std::string::npos);   // on disk too
    EXPECT_EQ(ReadBytes(path + ".corrupt-20250101T000000Z"), "kept bytes");                 // never deleted
    EXPECT_EQ(LoadAndWait().error, "File is not exist.");

    // With no file it still clears the settings and succeeds.
    engine::Prefs::SetInt("SessionId", 5);
    auto again = Wait(repo->Reset("device-1"));
    EXPECT_TRUE(again.success);
    EXPECT_FALSE(engine::Prefs::HasKey("SessionId"));
}

TEST_F(LocalRepositoryTest, AResetProfileNeverComesBack) {
    // Saves before the game restarts (a tick, the quit) would write the old profile again.
    SaveAndWait(Profile(3, "Old"));
    ASSERT_TRUE(Wait(repo->Reset("device-1")).success);
    // This save is requested after the reset has finished, and it is refused. In the test of the
    // request order the save of B was already queued when the reset ran, and there it was written.
    auto late = Wait(repo->Save(Profile(3, "Old")));
    EXPECT_FALSE(late.success);
    repo->SaveNow(Profile(3, "Old"));
    EXPECT_FALSE(fs::exists(path));
    // As at a real start, the load that finds no file comes before the save of the new profile,
    // which is then accepted.
    EXPECT_EQ(LoadAndWait().error, "File is not exist.");
    SaveAndWait(Profile(1, "New"));   // the next start saves its new profile
    EXPECT_EQ(SavedName(), "New");

    // Killed between its deletions, with only the backup left: the next load finishes the reset.
    SaveAndWait(Profile(4, "Older"));
    SaveAndWait(Profile(5, "Newest"));
    // The .reset file marks a reset that was begun but not finished. Writing it by hand and
    // removing the profile gives the state left by a process killed between its deletions. The
    // backup still holds Older, which a load would bring back if the marker were not there.
    WriteBytes(path + ".reset", "reset\n");
    fs::remove(path);
    engine::Prefs::SetInt("SessionId", 9);
    ASSERT_TRUE(engine::Prefs::Save());
    // The load first completes the interrupted reset, taking away the backup, the settings and
    // finally-needed marker alike, and then answers as if there had never been a profile.
    EXPECT_EQ(LoadAndWait().error, "File is not exist.");
    EXPECT_FALSE(fs::exists(engine::BackupPath(path)));
    EXPECT_FALSE(fs::exists(path + ".reset"));
    EXPECT_FALSE(engine::Prefs::HasKey("SessionId"));
    SaveAndWait(Profile(1, "New"));
}

TEST_F(LocalRepositoryTest, SavesRunWhileTheGameIsPaused) {
    // At a time scale of 0 game time stands still, so the short wait before a save must not be
    // counted in scaled time.
    engine::Time::SetTimeScale(0.f);
    (void)repo->Save(Profile(1, "paused"));
    world.Step();
    EXPECT_EQ(SavedName(), "paused");
}
