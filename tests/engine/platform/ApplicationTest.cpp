/*
 * Checks where the application keeps its files, which language it takes from the locale, how its
 * device id lasts, and what quitting does. Folders and language are resolved from a map that takes
 * the place of the process environment, so the results do not depend on the machine. The device id
 * tests work on real files: they point a second world at the first one's folder, or damage the id
 * file before the first request.
 */
#include <gtest/gtest.h>

#include <map>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

using Env = std::map<std::string, std::string>;

// Captures the map by reference and returns pointers into it, so the map must outlive each use; a
// temporary, as in Lookup({}), lasts just long enough for the call it is passed to. An absent
// variable gives null and one set to nothing gives an empty string, which the code under test can
// tell apart.
EnvLookup Lookup(const Env& env) {
    return [&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
}

// The length is checked first, which makes the fixed indexes valid. Index 14 holds the version
// digit, and index 19 the variant, whose two top bits are 10, hence 8, 9, a or b. Dashes must
// stand at 8, 13, 18 and 23 and nowhere else, and upper-case hex digits fail.
bool LooksLikeUuidV4(const std::string& id) {
    if (id.size() != 36 || id[14] != '4' || std::string("89ab").find(id[19]) == std::string::npos) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (id[i] == '-')) return false;
        if (!dash && std::string("0123456789abcdef").find(id[i]) == std::string::npos) return false;
    }
    return true;
}

} // namespace

TEST(Application, FoldersFollowXdgAndTheDataDirOverride) {
    struct Case {
        const char* name;
        Env env;
        const char* dataDir;
        const char* data;
        const char* cache;
    };
    // An empty dataDir leaves the choice to the environment. Trailing slashes are dropped:
    // "/xdg/cache/" gives a path with a single slash before the folder name, and "/tmp/run/"
    // becomes "/tmp/run". With a data dir given, no application folder is appended and the cache
    // moves inside it.
    const Case cases[] = {
        {"defaults under home", {{"HOME", "/home/ann"}}, "", "/home/ann/.local/share/brambleholt",
         "/home/ann/.cache/brambleholt"},
        {"XDG folders", {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/xdg/data"}, {"XDG_CACHE_HOME", "/xdg/cache/"}}, "",
         "/xdg/data/brambleholt", "/xdg/cache/brambleholt"},
        {"empty and relative XDG values are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", "relative/cache"}}, "",
         "/home/ann/.local/share/brambleholt", "/home/ann/.cache/brambleholt"},
        {"--data-dir holds both", {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/xdg/data"}}, "/tmp/run/", "/tmp/run",
         "/tmp/run/cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationFolders folders = ResolveApplicationFolders(c.dataDir, Lookup(c.env));
        EXPECT_EQ(folders.data, c.data);
        EXPECT_EQ(folders.cache, c.cache);
    }
    // A relative --data-dir is made absolute, so a later change of folder cannot move the saves.
    ApplicationFolders relative = ResolveApplicationFolders("run/data", Lookup({}));
    // The start of the path depends on where the test runs, so only the leading slash and the
    // ending are checked.
    EXPECT_EQ(relative.data.front(), '/');
    EXPECT_TRUE(relative.data.ends_with("/run/data"));
}

TEST(Application, SystemLanguageFromTheLocale) {
    struct Case {
        Env env;
        SystemLanguage expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG, and an empty value counts as unset: with
    // LC_ALL empty, tr_TR from LANG decides. The territory matters for Chinese, where CN and TW
    // give different results.
    const Case cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, SystemLanguage::Russian},
        {{{"LANG", "be_BY.UTF-8"}}, SystemLanguage::Belarusian},
        {{{"LANG", "en_GB.UTF-8"}}, SystemLanguage::English},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ru_RU"}}, SystemLanguage::German},
        {{{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "en_US"}}, SystemLanguage::French},
        {{{"LC_ALL", ""}, {"LANG", "tr_TR.UTF-8"}}, SystemLanguage::Turkish},
        {{{"LANG", "pt_BR.UTF-8"}}, SystemLanguage::Portuguese},
        {{{"LANG", "zh_CN.UTF-8"}}, SystemLanguage::ChineseSimplified},
        {{{"LANG", "zh_TW.UTF-8"}}, SystemLanguage::ChineseTraditional},
        {{{"LANG", "nb_NO.UTF-8"}}, SystemLanguage::Norwegian},
        {{{"LANG", "sr_RS@latin"}}, SystemLanguage::SerboCroatian},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown},
        {{{"LANG", "POSIX"}}, SystemLanguage::Unknown},
        {{{"LANG", "xx_YY"}}, SystemLanguage::Unknown},
        {{}, SystemLanguage::Unknown},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SystemLanguage got = SystemLanguageFromLocale(Lookup(cases[i].env));
        EXPECT_EQ(got, cases[i].expected) << "case " << i << " gave " << SystemLanguageName(got);
    }
    // The codes the localisation stores.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    // Inserting or reordering enumerators would shift these numbers, and a stored code would then
    // mean another language.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Belarusian), 3);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 43);
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Russian), "Russian");
}

TEST(Application, DeviceIdIsMadeOnceAndStaysAcrossRuns) {
    TestWorld first;
    const std::string folder = Application::persistentDataPath();
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(LooksLikeUuidV4(id)) << id;
    EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    {
        TestWorld again;
        // Using the first world's folder again plays the part of a second run. The world made
        // after this block keeps its own folder and so gets a different id.
        Application::SetFolders({folder, folder + "/cache"});
        EXPECT_EQ(Application::deviceUniqueIdentifier(), id);
    }
    TestWorld otherDevice;
    EXPECT_NE(Application::deviceUniqueIdentifier(), id);
}

TEST(Application, DamagedDeviceIdIsKeptAsideAndReplaced) {
    TestWorld world;
    const std::string path = JoinPath(Application::persistentDataPath(), "device-id");
    ASSERT_TRUE(WriteFileAtomic(path, "not an id"));
    LogCapture::ExpectError("Device id file");
    const std::string id = Application::deviceUniqueIdentifier();
    EXPECT_TRUE(LooksLikeUuidV4(id)) << id;
    // The rest of the kept file's name varies, so only its beginning is matched.
    EXPECT_TRUE(LogCapture::Contains(LogLevel::Error, "kept aside as " + path + ".corrupt-"));
    EXPECT_EQ(ReadFile(path).bytes, id + "\n");
}

TEST(Application, IdentityAndQuit) {
    TestWorld world;
    EXPECT_FALSE(Application::version().empty());
    EXPECT_NE(Application::version(), "0.0.0") << "the project version did not reach the build";
    EXPECT_EQ(Application::platform(), "Linux");
    Application::SetSystemLanguage(SystemLanguage::Belarusian);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Belarusian);

    // Quit raises a flag and returns. Steps requested afterwards run no frame, so the count stands
    // still through Step(5).
    Application::Quit();
    EXPECT_TRUE(world.engine().quitRequested());
    const uint64_t frames = world.engine().time().frameCount;
    world.Step(5);
    EXPECT_EQ(world.engine().time().frameCount, frames);
}
