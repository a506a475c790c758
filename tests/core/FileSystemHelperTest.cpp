/*
 * Checks text replacement in a file and recursive folder copying on real files below the test
 * world's temporary folder. Each test builds its input with WriteFileAtomic, calls the helper,
 * then reads the disk back, because the returned bool alone does not show what was written.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "LogCapture.h"
#include "TestWorld.h"
#include "core/FileSystemHelper.h"
#include "engine/platform/Files.h"

using game::FileSystemHelper;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

std::string Read(const std::string& path) { return engine::ReadFile(path).bytes; }

TEST(FileSystemHelper, ReplaceStringInFile) {
    TestWorld world;
    std::string missing = world.TempDir() + "/missing.txt";
    // A missing file is a failure and must not be created as a side effect.
    EXPECT_FALSE(FileSystemHelper::ReplaceStringInFile(missing, "a", "b"));
    EXPECT_FALSE(engine::FileExists(missing));

    std::string file = world.TempDir() + "/config.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(file, "host=old; backup=old; Old stays"));
    // The replacement contains the searched text, so the search has to go on behind each inserted
    // piece; scanning it again would never end. Matching is case-sensitive, which leaves "Old"
    // alone.
    EXPECT_TRUE(FileSystemHelper::ReplaceStringInFile(file, "old", "new-old"));
    EXPECT_EQ(Read(file), "host=new-old; backup=new-old; Old stays");
}

TEST(FileSystemHelper, CopyFolderCopiesTheTreeAndOverwrites) {
    TestWorld world;
    std::string from = world.TempDir() + "/from", to = world.TempDir() + "/to";
    ASSERT_TRUE(engine::WriteFileAtomic(from + "/a.txt", "new a"));
    ASSERT_TRUE(engine::WriteFileAtomic(from + "/sub/deeper/b.txt", "b"));
    ASSERT_TRUE(engine::WriteFileAtomic(to + "/a.txt", "old a"));
    ASSERT_TRUE(engine::WriteFileAtomic(to + "/keep.txt", "mine"));

    // The copy merges into an existing target: a.txt is overwritten, missing subfolders are
    // created, and files found only in the target stay.
    EXPECT_TRUE(FileSystemHelper::CopyFolder(from, to));
    EXPECT_EQ(Read(to + "/a.txt"), "new a");
    EXPECT_EQ(Read(to + "/sub/deeper/b.txt"), "b");
    EXPECT_EQ(Read(to + "/keep.txt"), "mine");
}

TEST(FileSystemHelper, CopyFolderRefusesBadFolders) {
    TestWorld world;
    std::string from = world.TempDir() + "/from";
    ASSERT_TRUE(engine::WriteFileAtomic(from + "/a.txt", "a"));
    LogCapture::ExpectError("CopyFolder");
    // A target inside the source would make the copy walk into its own output. The second call
    // shows that trailing slashes do not hide the nesting.
    EXPECT_FALSE(FileSystemHelper::CopyFolder(from, from + "/inner"));
    EXPECT_FALSE(FileSystemHelper::CopyFolder(from + "/", from + "/inner/"));
    // The refusal has to come before the target folder is created.
    EXPECT_FALSE(std::filesystem::exists(from + "/inner"));
    EXPECT_FALSE(FileSystemHelper::CopyFolder(world.TempDir() + "/nothing", world.TempDir() + "/to"));
}

} // namespace
