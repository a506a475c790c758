/*
 * Exercises the file helpers on real temp folders: atomic writes with a backup, reads that tell a
 * missing file from an unreadable one, setting damaged files aside, and path handling. An atomic
 * write passes through a .tmp file beside the target and keeps the previous version as .bak, so
 * the tests look at those neighbours as well as the target. A simulated kill stops a write between
 * these steps to show which version survives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "TestWorld.h"
#include "engine/platform/Files.h"

using namespace engine;
using testsupport::TestWorld;

namespace {

// Drops the read status: a missing file reads as an empty string.
std::string Read(const std::string& path) { return ReadFile(path).bytes; }

// A failed ASSERT here returns from Put alone; the calling test is marked as failed but runs on.
void Put(const std::string& path, std::string_view bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)) << path; }

// Names in the folder, sorted, so a test can see every stray temp or kept file.
std::vector<std::string> Listing(const std::string& folder) {
    // directory_iterator gives no fixed order, so the names are sorted before they are compared.
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The stop setting outlives the call that sets it, so the destructor clears it even when a test is
// left early; otherwise later writes would be cut short too.
struct KillStopReset {
    ~KillStopReset() { SimulateKillDuringAtomicWrite(AtomicWriteStop::None); }
};

} // namespace

TEST(Files, AtomicWriteTable) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir)> before;  // the folder's state before the write
        const char* file;                                     // written under the temp folder
        bool ok;
        const char* expectBytes;   // in `file` afterwards (null: not checked)
        const char* expectBackup;  // in `file.bak` afterwards (null: no backup exists)
    };
    // Only one backup is kept: after "first", "old" and then "new", the file holds "new", .bak
    // holds "old" and "first" is gone. The last two rows put a file where a folder is needed and a
    // folder where the file should go, and both must fail.
    const Case cases[] = {
        {"new file in new folders", [](const std::string&) {}, "a/b/new.json", true, "new", nullptr},
        {"replace keeps the old file as .bak",
         [](const std::string& dir) { Put(dir + "/s.json", "old"); }, "s.json", true, "new", "old"},
        {"a second replace moves the backup on",
         [](const std::string& dir) {
             Put(dir + "/s.json", "first");
             Put(dir + "/s.json", "old");
         },
         "s.json", true, "new", "old"},
        {"a stale temp from a killed write is replaced",
         [](const std::string& dir) {
             Put(dir + "/s.json", "old");
             Put(dir + "/s.json.tmp", "half-writ");
         },
         "s.json", true, "new", "old"},
        {"folder that is a file cannot be written",
         [](const std::string& dir) { Put(dir + "/blocker", "i am a file"); }, "blocker/s.json", false, nullptr,
         nullptr},
        {"a folder in the way of the file",
         [](const std::string& dir) { ASSERT_TRUE(MakeDirectories(dir + "/s.json/inner")); }, "s.json", false,
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row gives it an empty temp folder, so no row sees files of
        // another.
        TestWorld world;
        const std::string dir = world.TempDir();
        c.before(dir);
        const std::string path = dir + "/" + c.file;
        FileResult result = WriteFileAtomic(path, "new");
        EXPECT_EQ(result.ok, c.ok) << result.error;
        if (!c.ok) {
            // A failure has to say where it happened: for blocker/s.json the message must contain
            // the path up to blocker.
            EXPECT_NE(result.error.find(ParentPath(path)), std::string::npos) << result.error;
        } else {
            EXPECT_TRUE(result.error.empty());
        }
        if (c.expectBytes) {
            EXPECT_EQ(Read(path), c.expectBytes);
        }
        if (c.expectBackup) {
            EXPECT_EQ(Read(BackupPath(path)), c.expectBackup);
        } else {
            EXPECT_FALSE(FileExists(BackupPath(path)));
        }
        // Holds for failed writes too: no temp file may stay behind.
        EXPECT_FALSE(FileExists(path + ".tmp"));
    }
}

TEST(Files, ReadOnlyFolderReportsFailureAndKeepsTheFile) {
    // Root bypasses permission bits, so the write would succeed and prove nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    TestWorld world;
    const std::string dir = world.TempDir() + "/locked";
    Put(dir + "/s.json", "old");
    // Mode 0555 forbids new entries in the folder, so the write fails on s.json.tmp with the old
    // file untouched. The mode is restored before the checks, so the folder can be cleaned up
    // whatever they find.
    ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
    FileResult result = WriteFileAtomic(dir + "/s.json", "new");
    ::chmod(dir.c_str(), 0755);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("s.json.tmp"), std::string::npos) << result.error;
    EXPECT_EQ(Read(dir + "/s.json"), "old");
}

// A kill at any step leaves the old bytes readable, under the name or as the backup.
TEST(Files, KillDuringAtomicWriteLeavesTheOldVersion) {
    KillStopReset reset;
    for (AtomicWriteStop stop : {AtomicWriteStop::AfterTempWritten, AtomicWriteStop::AfterBackupKept}) {
        SCOPED_TRACE(static_cast<int>(stop));
        TestWorld world;
        const std::string path = world.TempDir() + "/s.json";
        Put(path, "v1");
        // Now the file holds v2 and its backup v1, which is the state the interrupted write starts
        // from.
        Put(path, "v2");
        SimulateKillDuringAtomicWrite(stop);
        EXPECT_FALSE(WriteFileAtomic(path, "v3"));
        SimulateKillDuringAtomicWrite(AtomicWriteStop::None);
        EXPECT_EQ(Read(path), "v2");
        // Stopped after the temp file, the backup is still v1. Stopped one step later it is
        // already v2, and the name holds v2 as well, so keeping the backup must not take the file
        // away from its name.
        EXPECT_EQ(Read(BackupPath(path)), stop == AtomicWriteStop::AfterTempWritten ? "v1" : "v2");

        // The next run writes over the leftovers cleanly.
        Put(path, "v4");
        EXPECT_EQ(Read(path), "v4");
        // From either starting point the backup ends as v2, the version that v4 replaced; v3 never
        // shows up.
        EXPECT_EQ(Read(BackupPath(path)), "v2");
        EXPECT_EQ(Listing(world.TempDir()), (std::vector<std::string>{"s.json", "s.json.bak"}));
    }
}

TEST(Files, ReadTellsMissingFromUnreadable) {
    TestWorld world;
    const std::string dir = world.TempDir();
    // The explicit length keeps the zero byte and what follows; as a plain C string this would end
    // after "a".
    std::string binary("a\0b\xff", 4);
    Put(dir + "/bytes", binary);
    ASSERT_TRUE(MakeDirectories(dir + "/folder"));

    ReadResult ok = ReadFile(dir + "/bytes");
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.bytes, binary);

    ReadResult missing = ReadFile(dir + "/nothing");
    EXPECT_TRUE(missing.missing());
    EXPECT_TRUE(missing.bytes.empty());

    // Linux lets a directory be opened for reading but not read, so this must not pass for an
    // empty file.
    ReadResult folder = ReadFile(dir + "/folder");
    EXPECT_TRUE(folder.unreadable());
    EXPECT_NE(folder.error.find("folder"), std::string::npos);

    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod((dir + "/bytes").c_str(), 0), 0);
        EXPECT_TRUE(ReadFile(dir + "/bytes").unreadable());
    }
}

TEST(Files, KeepAsideNeverOverwritesAnEarlierKeptFile) {
    TestWorld world;
    const std::string dir = world.TempDir();
    const std::string path = dir + "/profile.json";
    Put(path, "broken once");
    KeepAsideResult first = KeepAside(path);
    ASSERT_TRUE(first.ok) << first.error;
    Put(path, "broken twice");
    KeepAsideResult second = KeepAside(path);
    ASSERT_TRUE(second.ok) << second.error;

    EXPECT_FALSE(FileExists(path));
    // The two calls come so close together that a suffix taken from the clock alone could repeat.
    EXPECT_NE(first.keptPath, second.keptPath);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(first.keptPath.rfind(path + ".corrupt-", 0), 0u) << first.keptPath;
    EXPECT_EQ(Read(first.keptPath), "broken once");
    EXPECT_EQ(Read(second.keptPath), "broken twice");

    // The second call moved the file away, so there is nothing left to keep, and that is reported
    // as a failure.
    KeepAsideResult none = KeepAside(path);
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.error.find(path), std::string::npos);
}

TEST(Files, PathHelpers) {
    EXPECT_EQ(ParentPath("/a/b/c.json"), "/a/b");
    // The root keeps its slash, while a bare name has no parent and gives an empty string. Joining
    // onto an empty folder gives "b" and not "/b", which would turn a relative path into an
    // absolute one.
    EXPECT_EQ(ParentPath("/c.json"), "/");
    EXPECT_EQ(ParentPath("c.json"), "");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b");

    TestWorld world;
    const std::string file = world.TempDir() + "/x";
    Put(file, "1");
    EXPECT_TRUE(RemoveFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(RemoveFile(file));  // nothing there is fine
}
