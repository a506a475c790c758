/*
 * Checks the settings store through the static Prefs calls, from value kinds to damaged files.
 * These calls act on the engine context that is current: building a TestWorld makes its own
 * context current, and destroying it gives the earlier one back. Most tests set values in one
 * world, end a frame with Step so that they are written, then open a LaterRun on the same folder
 * and read them there. Save and Quit are the two ways to write without waiting for the frame to
 * end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Prefs.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

// Another run of the game over the same data folder, started while the first one is still alive,
// so nothing the first one would do on exit has happened: what it reads is what a kill leaves.
struct LaterRun {
    // `world` is built before this body runs, so SetFolders applies to the new context and leaves
    // the first game's folders alone.
    explicit LaterRun(const std::string& dataFolder) { Application::SetFolders({dataFolder, dataFolder + "/cache"}); }
    TestWorld world;
};

// The answer depends on the current context. In `LaterRun later(DataFolder())` the argument is
// worked out before the new world exists, so it names the first game's folder.
std::string DataFolder() { return Application::persistentDataPath(); }
std::string SettingsPath() { return JoinPath(DataFolder(), PrefsStore::kFileName); }

// Matches the marker anywhere in the name, so a damaged settings file and a damaged backup are
// both found.
std::vector<std::string> KeptAside(const std::string& folder) {
    std::vector<std::string> kept;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) kept.push_back(entry.path().string());
    }
    return kept;
}

// The kill setting outlives a single world, so the destructor clears it however the test ends;
// otherwise writes in later tests would stop halfway too.
struct KillStopReset {
    ~KillStopReset() { SimulateKillDuringAtomicWrite(AtomicWriteStop::None); }
};

} // namespace

TEST(Prefs, ValuesKeepTheirKindsInTheFile) {
    TestWorld game;
    Prefs::SetInt("cur_lang", 30);
    Prefs::SetInt("negative", -7);
    Prefs::SetFloat("volume", 0.1f);
    Prefs::SetFloat("whole", 2.0f);
    Prefs::SetString("AssetBundleHash-maps/forest", "9f86d081");
    Prefs::SetString("name", "Ёжик \"quoted\"\n");
    game.Step();

    LaterRun later(DataFolder());
    // Each key is read through all three getters with a default that cannot be mistaken for its
    // value, so a default coming back means the stored kind did not fit that getter.
    struct Case {
        const char* key;
        int asInt;  // with default 111
        float asFloat;  // with default -1
        const char* asString;  // with default "none"
    };
    const Case cases[] = {
        {"cur_lang", 30, 30.f, "none"},  // an int reads as a float too (hand-edited files say "volume": 1)
        {"negative", -7, -7.f, "none"},
        {"volume", 111, 0.1f, "none"},
        {"whole", 111, 2.f, "none"},  // stays a float although it is whole
        {"AssetBundleHash-maps/forest", 111, -1.f, "9f86d081"},
        {"name", 111, -1.f, "Ёжик \"quoted\"\n"},
        {"absent", 111, -1.f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, 111), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "none"), c.asString);
        // The string_view makes this compare text; two plain `const char*` would compare
        // addresses.
        EXPECT_EQ(Prefs::HasKey(c.key), std::string_view(c.key) != "absent");
    }
}

TEST(Prefs, EachEngineContextHasItsOwnSettings) {
    TestWorld first;
    Prefs::SetInt("SessionId", 5);
    {
        TestWorld second;  // its own temporary data folder
        EXPECT_FALSE(Prefs::HasKey("SessionId"));
        Prefs::SetInt("SessionId", 9);
    }
    // The inner world is gone and the first context is current again, with its 5 untouched by the
    // 9.
    EXPECT_EQ(Prefs::GetInt("SessionId"), 5);
}

TEST(Prefs, DeletesReachTheFile) {
    TestWorld game;
    Prefs::SetInt("timer_StartTime", 100);
    Prefs::SetInt("timer_TotalSeconds", 60);
    Prefs::SetInt("keep", 1);
    // All three keys are in the file first, so the delete below has to remove a saved entry, not
    // just drop an unsaved one.
    game.Step();
    Prefs::DeleteKey("timer_StartTime");
    game.Step();
    {
        LaterRun later(DataFolder());
        EXPECT_FALSE(Prefs::HasKey("timer_StartTime"));
        EXPECT_EQ(Prefs::GetInt("timer_TotalSeconds"), 60);
    }
    // The later run was closed with its block, so this call reaches `game` again.
    Prefs::DeleteAll();
    game.Step();
    LaterRun later(DataFolder());
    EXPECT_FALSE(Prefs::HasKey("keep"));
    EXPECT_FALSE(Prefs::HasKey("timer_TotalSeconds"));
}

TEST(Prefs, ValueSurvivesAKillOnceItsFrameHasEnded) {
    TestWorld game;
    Prefs::SetInt("DLCItemStatus_castle", 1);
    game.Step();
    LaterRun later(DataFolder());
    EXPECT_EQ(Prefs::GetInt("DLCItemStatus_castle"), 1);
}

TEST(Prefs, SaveAndQuitWriteAtOnce) {
    TestWorld game;
    Prefs::SetInt("saved", 1);
    // No frame is stepped between setting and reading, so only Save, and further down only Quit,
    // can have written the value.
    EXPECT_TRUE(Prefs::Save());
    {
        LaterRun later(DataFolder());
        EXPECT_EQ(Prefs::GetInt("saved"), 1);
    }
    Prefs::SetInt("quit", 2);
    Application::Quit();
    LaterRun later(DataFolder());
    EXPECT_EQ(Prefs::GetInt("quit"), 2);
}

// A kill between writing the temp file and the rename leaves the previous settings readable.
TEST(Prefs, KillDuringTheWriteKeepsTheOldSettings) {
    KillStopReset reset;
    for (AtomicWriteStop stop : {AtomicWriteStop::AfterTempWritten, AtomicWriteStop::AfterBackupKept}) {
        SCOPED_TRACE(static_cast<int>(stop));
        TestWorld game;
        Prefs::SetInt("DLCItemStatus_castle", 1);
        // This write is allowed to finish, giving the stopped one below old settings to preserve.
        game.Step();
        SimulateKillDuringAtomicWrite(stop);
        LogCapture::ExpectError("Cannot save settings");
        Prefs::SetInt("DLCItemStatus_castle", 2);
        game.Step();
        // Writing works normally again before the later run starts, so that run is not held up by
        // the simulated kill.
        SimulateKillDuringAtomicWrite(AtomicWriteStop::None);

        LaterRun later(DataFolder());
        EXPECT_EQ(Prefs::GetInt("DLCItemStatus_castle"), 1);
        // A write cut short is not damage: nothing may be set aside for it.
        EXPECT_TRUE(KeptAside(DataFolder()).empty());
    }
}

TEST(Prefs, MissingFileFallsBackToTheBackup) {
    TestWorld game;
    Prefs::SetInt("level", 1);
    game.Step();
    Prefs::SetInt("level", 2);
    // The second save keeps the file it replaces as the backup, so the backup holds level 1 and
    // the file holds level 2. With the file removed, 1 is what can still be read.
    game.Step();
    ASSERT_TRUE(RemoveFile(SettingsPath()));

    LaterRun later(DataFolder());
    EXPECT_EQ(Prefs::GetInt("level"), 1);
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Warning, "backup"));
    later.world.Step();  // the restored settings are a whole file again
    EXPECT_TRUE(ReadFile(SettingsPath()).ok());
}

TEST(Prefs, DamagedFileIsKeptAsideAndReported) {
    struct Case {
        const char* name;
        const char* bytes;   // null: a folder stands where the file should be
        const char* backup;  // null: no backup
        int expected;        // GetInt("level", -1) afterwards
    };
    const Case cases[] = {
        {"truncated JSON", "{\"level\": 4", nullptr, -1},
        {"empty file", "", nullptr, -1},
        {"JSON but not an object", "[1, 2]", nullptr, -1},
        {"garbage with a good backup", "\x01\x02garbage", "{\"level\": 3}", 3},
        {"a folder in its place", nullptr, nullptr, -1},
        {"damaged backup too", "{", "nope", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld game;
        const std::string path = SettingsPath();
        if (c.bytes) {
            // The bad file is put in place before this world's first Prefs call, so the store
            // meets it when it loads.
            ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        } else {
            // Creating the inner folder makes `path` itself a folder; "inside" later proves that
            // the same folder was moved aside with its content.
            ASSERT_TRUE(MakeDirectories(path + "/inside"));
        }
        if (c.backup) {
            ASSERT_TRUE(WriteFileAtomic(BackupPath(path), c.backup));
        } else {
            RemoveFile(BackupPath(path));  // the first write above made none; keep it so
        }
        LogCapture::ExpectError("is damaged");

        EXPECT_EQ(Prefs::GetInt("level", -1), c.expected);
        EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "kept aside as"));
        std::vector<std::string> kept = KeptAside(DataFolder());
        // Two files are kept only if a backup existed and was unusable as well. With the good
        // backup `expected` is 3, so just the settings file is set aside.
        ASSERT_EQ(kept.size(), c.backup && c.expected == -1 ? 2u : 1u);
        if (c.bytes) {
            bool found = false;
            // With two kept files the listing order is not fixed, so both are searched for the
            // original bytes.
            for (auto& k : kept) found = found || ReadFile(k).bytes == c.bytes;
            EXPECT_TRUE(found) << "the damaged bytes were not kept";
        } else {
            EXPECT_TRUE(DirectoryExists(kept[0] + "/inside"));
        }

        // Saving afterwards writes a good file and leaves the kept bytes alone.
        Prefs::SetInt("level", 7);
        game.Step();
        LaterRun later(DataFolder());
        EXPECT_EQ(Prefs::GetInt("level", -1), 7);
        // The same paths as before: loading the newly saved file set nothing more aside.
        EXPECT_EQ(KeptAside(DataFolder()), kept);
    }
}

TEST(Prefs, EntriesOfOtherKindsAreWrittenBackUnchanged) {
    TestWorld game;
    // Kinds that no Prefs setter writes. 1e300 is far beyond the range of a float, so it survives
    // only if the entry is kept as it was read.
    const nlohmann::json original = {
        {"nested", {{"a", {1, 2}}}}, {"flag", true}, {"huge", 10000000000LL}, {"far", 1e300}, {"none", nullptr}};
    ASSERT_TRUE(WriteFileAtomic(SettingsPath(), original.dump()));
    // 10000000000 does not fit an int, whose largest value is 2147483647, so the default is
    // returned instead of a cut-off number.
    EXPECT_EQ(Prefs::GetInt("huge", -1), -1);
    EXPECT_TRUE(Prefs::HasKey("nested"));
    Prefs::SetInt("added", 1);
    game.Step();

    nlohmann::json written = nlohmann::json::parse(ReadFile(SettingsPath()).bytes);
    nlohmann::json expected = original;
    expected["added"] = 1;
    // Compared as parsed JSON, so layout and key order do not matter.
    EXPECT_EQ(written, expected);
}

TEST(Prefs, NotFiniteFloatIsRefused) {
    TestWorld game;
    Prefs::SetFloat("speed", 1.5f);
    // JSON has no notation for infinity or NaN. A refused value must leave the earlier 1.5 in
    // place, and each of the two attempts is reported.
    LogCapture::ExpectError("not finite");
    Prefs::SetFloat("speed", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Prefs::GetFloat("speed"), 1.5f);
    EXPECT_EQ(LogCapture::Count(LogLevel::Error, "not finite"), 2);
}
