/*
 * Packs small bundles in memory, serves them over a loopback HTTP server or a file folder, and
 * checks what the loader accepts, refuses and leaves in its cache. A load asks for the manifest
 * first, then for the archive if that version is not at hand, and only verified content is handed
 * out or cached. Most tests spoil one thing in a valid bundle and expect a specific refusal. Cache
 * tests boot a fresh engine on the same folders, so that only files on disk carry over between
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TestWorld.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/bundles/AssetBundles.h"
#include "engine/bundles/TarArchive.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/scene/Component.h"
#include "engine/text/Hash.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::LoopbackServer;
using testsupport::PumpUntil;
using testsupport::TestWorld;

namespace {

// The text holds a // comment, which strict JSON forbids, so each load of this template also shows
// that the template reader accepts comments.
constexpr const char* kBattle = R"({
    // the main object of the bundle
    "name": "Battle",
    "children": [
        {"name": "PlayerArmyRoot", "children": [{"name": "StayPoints"}]},
        {"name": "EnemyArmyRoot", "components": {"BoxCollider": {}}}
    ]
})";

// The default set covers the three roles a file can have: the main template, a template in a
// subfolder and plain data. Passing other files changes the archive and with it the version.
PackedBundle Pack(std::vector<BundleSourceFile> files = {{"Battle.json", kBattle},
                                                         {"Units/Archer.json", R"({"name": "Archer"})"},
                                                         {"walkable.grid", "0110\n1111\n"}}) {
    std::string error;
    auto packed = PackBundle("Battle", "Battle", std::move(files), error);
    EXPECT_TRUE(packed) << error;
    // A failed pack is recorded by the check above and yields an empty bundle, so the caller does
    // not dereference an empty optional.
    return packed.value_or(PackedBundle{});
}

// Serves "<server folder>/<file>" from a table the test can change between requests.
class BundleServer {
public:
    // The handler runs on the server's threads while the test changes the table on its own, so
    // both sides take the mutex.
    BundleServer() {
        server.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            // Counted before the lookup, so a request that ends in 404 is counted as well.
            server.Count();
            std::lock_guard<std::mutex> lock(_mutex);
            auto it = _files.find(req.path);
            if (it == _files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });
        started = server.Start();
    }
    // Puts a bundle where the loader looks for `path`.
    void Publish(const std::string& path, const std::string& manifestJson, const std::string& archive) {
        // One lock covers both entries, so no request is served between the two writes.
        std::lock_guard<std::mutex> lock(_mutex);
        _files[Folder() + path + ".manifest"] = manifestJson;
        _files[Folder() + path] = archive;
    }
    // The folder the loader derives from platform and application version. It begins and ends with
    // a slash, so callers can append a bundle path directly. Static, because the file-based test
    // uses it without a server.
    static std::string Folder() {
        return "/brambleholt/ServerData/" + Application::platform() + "/" + Application::version() + "/";
    }

    LoopbackServer server;
    // Kept as a flag because a constructor cannot use the ASSERT macros; the fixture's SetUp
    // checks it.
    bool started = false;

private:
    std::mutex _mutex;
    std::map<std::string, std::string> _files;
};

// One run of the game on a data and cache folder that outlive it.
struct GameBoot {
    // A new engine has nothing in memory. What a second boot on the same folder finds can only
    // come from the files the first one left.
    explicit GameBoot(const std::string& folder, const std::string& baseUrl) : engine(std::make_unique<Engine>()) {
        engine->CreateEmptyScene("Test");
        // Set before any load, so that downloads land in the test's temporary folder.
        engine->GetSystem<ApplicationState>().SetFolders({folder + "/data", folder + "/cache"});
        bundles().SetBaseUrl(baseUrl);
    }
    AssetBundles& bundles() { return engine->GetSystem<AssetBundles>(); }

    // Loads `path` and steps frames (on wall-clock time) until the answer.
    BundleLoadResult Load(const std::string& path, std::string knownVersion = {}) {
        std::optional<BundleLoadResult> answer;
        bundles().Load(path, nullptr, [&](const BundleLoadResult& r) { answer = r; }, std::move(knownVersion));
        using Clock = std::chrono::steady_clock;
        auto start = Clock::now(), last = start;
        // The answer arrives through frames, so the loop must keep running them. Five seconds
        // without one counts as a failure and not as an endless wait.
        while (!answer && Clock::now() - start < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto now = Clock::now();
            engine->RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        EXPECT_TRUE(answer.has_value()) << "no answer for " << path;
        return answer.value_or(BundleLoadResult::Fail("no answer"));
    }

    std::unique_ptr<Engine> engine;
};

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a missing folder gives the end iterator at once, so the result is an
    // empty list. The tests rely on that to say that nothing was cached.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), folder).string());
    }
    // Directory iteration has no defined order; sorting makes the list comparable with a fixed
    // one.
    std::sort(out.begin(), out.end());
    return out;
}

// The members are destroyed in reverse order, so the server goes before the world and its folder.
struct BundleLoading : ::testing::Test {
    TestWorld world;  // its temporary folder holds the data and cache of every boot
    BundleServer server;
    std::string base;
    void SetUp() override {
        ASSERT_TRUE(server.started);
        base = "http://127.0.0.1:" + std::to_string(server.server.port());
    }
    std::string cacheFolder() { return world.TempDir() + "/cache/bundles"; }
};

} // namespace

// Bundle paths become parts of URLs and folders, so only plain segments pass. Empty segments,
// leading or trailing slashes, segments made of dots, blanks, backslashes, colons and percent
// signs are all refused. The cache itself writes the slash of a path as %2F.
TEST(BundleNames, OnlyPlainRelativeSegmentsAndExactHashes) {
    struct Case {
        const char* text;
        bool path;
    };
    const Case paths[] = {
        {"Battle", true}, {"Maps/AdventureMap_03", true}, {"a.b-c_d/e.json", true},
        {"", false}, {"../Battle", false}, {"Maps/../../etc", false}, {"/etc/passwd", false},
        {"Maps//x", false}, {"Maps/", false}, {".", false}, {"Maps/...", false}, {"a b", false},
        {"a\\b", false}, {"C:x", false}, {"x%2Fy", false},
    };
    for (const Case& c : paths) EXPECT_EQ(IsSafeBundlePath(c.text), c.path) << c.text;

    // Exactly 32 hex digits, in either case.
    EXPECT_TRUE(IsVersionHash("0123456789abcdef0123456789ABCDEF"));
    // The samples are off in different ways: 31 digits, 33 digits, a path of exactly 32
    // characters, 32 characters with a g at the end, and empty text. The path shows that a check
    // of the length alone would not do.
    for (const char* bad : {"0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                            "../../../../../../../../tmp/evil", "0123456789abcdef0123456789abcdeg", ""}) {
        EXPECT_FALSE(IsVersionHash(bad)) << bad;
    }
}

TEST(BundleManifest, RefusesEveryFieldThatIsOff) {
    PackedBundle packed = Pack();
    std::string error;
    // The unchanged manifest must parse first; otherwise the refusals below would prove nothing
    // about the changed field.
    ASSERT_TRUE(BundleManifest::Parse(packed.manifestJson, error)) << error;

    // Parses the valid manifest afresh for each case, so every case differs from it in one place
    // only.
    auto with = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json j = nlohmann::json::parse(packed.manifestJson);
        change(j);
        return j.dump();
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // Two cases turn on the main object: walkable.grid is in the bundle but is no template, while
    // BattlePvP is not in it at all. The huge size is 1 << 40 bytes, one tebibyte.
    const Case cases[] = {
        {"not JSON", "{ version: 1"},
        {"a version that is a path", with([](auto& j) { j["version"] = "../../../../tmp/evil"; })},
        {"a short version", with([](auto& j) { j["version"] = "abc"; })},
        {"a file outside the bundle", with([](auto& j) { j["files"][0]["name"] = "../Battle.json"; })},
        {"an absolute file", with([](auto& j) { j["files"][0]["name"] = "/Battle.json"; })},
        {"a bad file digest", with([](auto& j) { j["files"][0]["sha256"] = "00"; })},
        {"a file listed twice", with([](auto& j) { j["files"].push_back(j["files"][0]); })},
        {"no main template", with([](auto& j) { j["mainObject"] = "walkable.grid"; })},
        {"a main object it lacks", with([](auto& j) { j["mainObject"] = "BattlePvP"; })},
        {"no files", with([](auto& j) { j["files"] = nlohmann::json::array(); })},
        {"a huge archive", with([](auto& j) { j["archive"]["size"] = 1ull << 40; })},
        {"a negative size", with([](auto& j) { j["files"][0]["size"] = -1; })},
        {"an unknown kind", with([](auto& j) { j["files"][0]["kind"] = "script"; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(BundleManifest::Parse(c.text, why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(why.find("evil"), std::string::npos);  // the bad text is never echoed
    }
}

TEST(BundleArchive, RoundTripsAndRefusesWhatDoesNotAddUp) {
    // The name has 90 + 1 + 65 = 156 characters, more than the 100 bytes of a tar header's name
    // field. It fits only when split at the slash into prefix and name, and reading must join the
    // two again.
    std::string longName = std::string(90, 'a') + "/" + std::string(60, 'b') + ".json";
    std::vector<ArchiveEntry> entries = {{"Battle.json", kBattle}, {longName, "x"}, {"empty", ""}};
    std::string error;
    std::string tar = WriteTarArchive(entries, error);
    ASSERT_FALSE(tar.empty()) << error;
    auto back = ReadTarArchive(tar, error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->size(), 3u);
    EXPECT_EQ((*back)[1].name, longName);
    EXPECT_EQ((*back)[0].bytes, kBattle);

    // Returns a changed copy, so the cases do not affect each other.
    auto tampered = [&](size_t at, char value) {
        std::string t = tar;
        t[at] = value;
        return t;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A tar is made of 512-byte blocks. Cutting at 700 ends inside the data after the first
    // header, and dropping the last 1024 bytes removes the two zero blocks that close an archive.
    // The changed header byte no longer matches the header's checksum.
    const Case cases[] = {
        {"a header byte changed", tampered(0, 'X')},
        {"a symbolic link", [&] {
             std::string t = tar;
             // Byte 156 of a header is the entry type, and '2' means a symbolic link.
             t[156] = '2';
             // keep the checksum right, so only the type is wrong
             unsigned sum = 0;
             // The checksum field, bytes 148 to 155, counts as eight spaces while the sum is
             // taken; the other bytes count as unsigned values.
             for (size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(t[i]);
             char digits[8];
             std::snprintf(digits, sizeof digits, "%06o", sum);
             // Copies six octal digits and the zero that ends them. The eighth byte of the field
             // keeps what the writer put there.
             std::memcpy(&t[148], digits, 7);
             return t;
         }()},
        {"cut short", tar.substr(0, 700)},
        {"no end marker", tar.substr(0, tar.size() - 1024)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(ReadTarArchive(c.bytes, why));
        EXPECT_FALSE(why.empty());
    }
    // A single segment of 120 characters fits no field and cannot be split, so the writer returns
    // an empty string instead of cutting the name.
    EXPECT_TRUE(WriteTarArchive({{std::string(120, 'n'), "x"}}, error).empty());  // no slash to split at
}

TEST(BundleArchive, ABundleIsRefusedWhenAnyFileDiffersFromItsManifest) {
    TestWorld world;
    PackedBundle good = Pack();
    std::string error;
    // The untouched bundle must load, so that each refusal below comes from the one thing its case
    // changes.
    ASSERT_TRUE(AssetBundle::FromArchive("Battle", good.manifest, good.archive, "test", error)) << error;

    // The same files with one byte changed; the archive digest is updated to match, as a careful
    // attacker would, so only the per-file digest can catch it.
    PackedBundle evil = Pack({{"Battle.json", kBattle}, {"Units/Archer.json", R"({"name": "Archor"})"},
                              {"walkable.grid", "0110\n1111\n"}});
    BundleManifest lying = good.manifest;
    lying.archiveSha256 = evil.manifest.archiveSha256;
    lying.archiveSize = evil.manifest.archiveSize;
    struct Case {
        const char* name;
        BundleManifest manifest;
        std::string archive;
        // Text that must occur in the error. It pins the check that refused the bundle, so a case
        // cannot pass because some other check failed first.
        const char* why;
    };
    BundleManifest extra = good.manifest;
    // The archive still holds the last file, but the manifest no longer names it.
    extra.files.pop_back();
    // Packing succeeds with an unknown component class. Only loading builds the template and finds
    // that the class does not exist.
    PackedBundle unknownClass = Pack({{"Battle.json", R"({"name": "Battle", "components": {"NoSuchClass": {}}})"}});
    const Case cases[] = {
        {"one file changed", lying, evil.archive, "SHA-256 of 'Units/Archer.json'"},
        {"the archive changed", good.manifest, evil.archive, "archive's SHA-256"},
        {"an unlisted file", extra, good.archive, "does not list"},
        {"an unknown component class", unknownClass.manifest, unknownClass.archive, "has errors"},
    };
    LogCapture::ExpectError("NoSuchClass");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(AssetBundle::FromArchive("Battle", c.manifest, c.archive, "test", why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(BundleLoading, TheFirstLoadDownloadsAndCachesThenTheCacheServesItWithTheServerDown) {
    PackedBundle packed = Pack();
    server.Publish("Battle", packed.manifestJson, packed.archive);
    {
        GameBoot boot(world.TempDir(), base);
        BundleLoadResult r = boot.Load("Battle");
        ASSERT_TRUE(r.success) << r.error;
        const AssetBundle& bundle = *r.value;
        // The version is the MD5 of the archive bytes, so any change to the content gives a new
        // version.
        EXPECT_EQ(bundle.versionHash(), Md5Hex(packed.archive));
        // Templates are listed without their .json ending, while other files keep their full name.
        EXPECT_EQ(bundle.GetAllAssetNames(), (std::vector<std::string>{"Battle", "Units/Archer", "walkable.grid"}));
        EXPECT_TRUE(bundle.IsTemplate("Units/Archer"));
        EXPECT_FALSE(bundle.IsTemplate("walkable.grid"));
        EXPECT_EQ(*bundle.GetFileBytes("walkable.grid"), "0110\n1111\n");
        // An unknown name gives null and is not an error for the caller.
        EXPECT_EQ(bundle.LoadTemplate("NoSuchThing"), nullptr);

        GameObject* battle = Instantiate(bundle.LoadMainObject());
        ASSERT_NE(battle, nullptr);
        EXPECT_EQ(battle->GetName(), "Battle");
        EXPECT_NE(boot.engine->scene().Find("Battle/PlayerArmyRoot/StayPoints"), nullptr);

        // Within the run, the same version is the same object.
        EXPECT_EQ(boot.Load("Battle").value, r.value);
        EXPECT_EQ(server.server.requests(), 3);  // two manifests, one archive
    }
    const std::string v = Md5Hex(packed.archive);
    // A cached bundle is three files: the archive and the manifest named by version, and
    // `current`.
    EXPECT_EQ(FilesUnder(cacheFolder()), (std::vector<std::string>{"Battle/" + v + ".bundle", "Battle/" + v + ".manifest",
                                                                   "Battle/current"}));
    // With the server stopped and a new engine started, only the cache folder can answer the next
    // load.
    server.server.Stop();
    GameBoot offline(world.TempDir(), base);
    BundleLoadResult again = offline.Load("Battle");
    ASSERT_TRUE(again.success) << again.error;
    EXPECT_EQ(again.value->versionHash(), v);
    EXPECT_NE(again.value->LoadMainObject(), nullptr);
}

TEST_F(BundleLoading, ATamperedDownloadIsRefusedAndNeverCached) {
    PackedBundle packed = Pack();
    std::string tampered = packed.archive;
    // The first header takes 512 bytes, so offset 600 is byte 88 of the first file. The length
    // stays the same, which leaves the digest to catch the change.
    tampered[600] ^= 0x20;  // inside Battle.json's bytes
    server.Publish("Battle", packed.manifestJson, tampered);
    GameBoot boot(world.TempDir(), base);
    LogCapture::ExpectError("Refused bundle 'Battle'");
    BundleLoadResult r = boot.Load("Battle");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.value, nullptr);
    EXPECT_NE(r.error.find("SHA-256"), std::string::npos) << r.error;
    // Not even the manifest may stay behind, although it was valid by itself.
    EXPECT_TRUE(FilesUnder(cacheFolder()).empty());
}

TEST_F(BundleLoading, ABadHashTextNeverReachesTheFileSystem) {
    PackedBundle packed = Pack();
    nlohmann::json lying = nlohmann::json::parse(packed.manifestJson);
    lying["version"] = "../../../../evil";
    server.Publish("Battle", lying.dump(), packed.archive);
    GameBoot boot(world.TempDir(), base);
    LogCapture::ExpectError("Refused the manifest of bundle 'Battle'");
    LogCapture::ExpectError("not 32 hex digits");
    // The remembered version passed by the caller is malformed too. Neither text may become part
    // of a file name.
    BundleLoadResult r = boot.Load("Battle", "../remembered");
    EXPECT_FALSE(r.success);
    // Searches the whole temporary folder and not just the cache, in case a file landed one level
    // off.
    for (const std::string& file : FilesUnder(world.TempDir())) {
        EXPECT_EQ(file.find("evil"), std::string::npos) << file;
        EXPECT_EQ(file.find("remembered"), std::string::npos) << file;
    }
    // Where the text would have led, from the bundle's cache folder.
    const std::string outside = ParentPath(world.TempDir());
    for (const char* name : {"/evil.bundle", "/evil.manifest", "/remembered.bundle"}) {
        EXPECT_FALSE(FileExists(outside + name)) << name;
    }
    EXPECT_TRUE(FilesUnder(cacheFolder()).empty());
    EXPECT_EQ(server.server.requests(), 1);  // the archive was never asked for
}

TEST_F(BundleLoading, ALyingManifestFallsBackToTheCachedCopy) {
    PackedBundle packed = Pack();
    server.Publish("Battle", packed.manifestJson, packed.archive);
    { ASSERT_TRUE(GameBoot(world.TempDir(), base).Load("Battle").success); }
    // The boot above ended with its statement, so the good version survives only in the cache. The
    // server now offers a manifest whose version is not a hash.
    server.Publish("Battle", "{\"version\": \"nonsense\"}", "junk");
    GameBoot boot(world.TempDir(), base);
    LogCapture::ExpectError("Refused the manifest");
    BundleLoadResult r = boot.Load("Battle");
    ASSERT_TRUE(r.success) << r.error;
    // The load succeeds with the old content, and the refusal shows only in the log.
    EXPECT_EQ(r.value->versionHash(), packed.manifest.version);
}

TEST_F(BundleLoading, ADamagedCacheIsRemovedNotUsed) {
    PackedBundle packed = Pack();
    server.Publish("Battle", packed.manifestJson, packed.archive);
    { ASSERT_TRUE(GameBoot(world.TempDir(), base).Load("Battle").success); }
    const std::string cached = cacheFolder() + "/Battle/" + packed.manifest.version + ".bundle";
    std::string bytes = ReadFile(cached).bytes;
    // Flips one bit in the cached archive, so the digest no longer matches the cached manifest.
    bytes[600] ^= 0x01;
    ASSERT_TRUE(WriteFileAtomic(cached, bytes));
    // WriteFileAtomic can leave a backup beside the file. It is removed so that the intact bytes
    // cannot be brought back from it.
    RemoveFile(BackupPath(cached));
    // Without a server no fresh download can hide the damage, so the load has to fail.
    server.server.Stop();
    GameBoot boot(world.TempDir(), base);
    LogCapture::ExpectError("is damaged and was removed");
    BundleLoadResult r = boot.Load("Battle");
    EXPECT_FALSE(r.success);
    EXPECT_FALSE(FileExists(cached));
}

TEST_F(BundleLoading, ANewVersionReplacesTheOldOneInTheCache) {
    PackedBundle first = Pack();
    server.Publish("Maps/AdventureMap_03", first.manifestJson, first.archive);
    GameBoot boot(world.TempDir(), base);
    ASSERT_TRUE(boot.Load("Maps/AdventureMap_03").success);
    // Different content gives a different archive and so a new version under the same path, loaded
    // within the same run.
    PackedBundle second = Pack({{"Battle.json", R"({"name": "Battle", "active": false})"}});
    server.Publish("Maps/AdventureMap_03", second.manifestJson, second.archive);
    BundleLoadResult r = boot.Load("Maps/AdventureMap_03");
    ASSERT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.value->versionHash(), second.manifest.version);
    const std::string v = second.manifest.version;
    // The list must match exactly, so the first version's files have to be gone. The slash of the
    // path appears as %2F, which keeps a bundle in one folder level.
    EXPECT_EQ(FilesUnder(cacheFolder()),
              (std::vector<std::string>{"Maps%2FAdventureMap_03/" + v + ".bundle",
                                        "Maps%2FAdventureMap_03/" + v + ".manifest", "Maps%2FAdventureMap_03/current"}));
}

// Four callers ask for one bundle before any frame has run. The first and the last are answered,
// the second loses its owner and the third cancels, and the shared download goes on for those who
// remain.
TEST_F(BundleLoading, LoadsAtTheSameTimeShareOneDownloadAndEachCallerIsAnswered) {
    PackedBundle packed = Pack();
    server.Publish("Battle", packed.manifestJson, packed.archive);
    GameBoot boot(world.TempDir(), base);
    auto& owner = boot.engine->scene().CreateGameObject("Loader");
    auto* gone = owner.AddComponent<Component>();
    int answered = 0, dropped = 0;
    std::shared_ptr<const AssetBundle> first, second;
    boot.bundles().Load("Battle", nullptr, [&](const BundleLoadResult& r) { first = r.value, ++answered; });
    // Tied to a component that is destroyed before the answer arrives, so this callback must not
    // run.
    boot.bundles().Load("Battle", gone, [&](const BundleLoadResult&) { ++dropped; });
    uint64_t forgotten = boot.bundles().Load("Battle", nullptr, [&](const BundleLoadResult&) { ++dropped; });
    boot.bundles().CancelLoad(forgotten);
    boot.engine->scene().DestroyNow(owner);
    // Joins the load already under way and supplies the frames that bring it to its end.
    BundleLoadResult last = boot.Load("Battle");
    second = last.value;
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(dropped, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // One manifest and one archive for all four calls.
    EXPECT_EQ(server.server.requests(), 2);
}

TEST_F(BundleLoading, AnUnsafePathIsRefusedBeforeAnyRequest) {
    GameBoot boot(world.TempDir(), base);
    LogCapture::ExpectError("not plain relative segments");
    BundleLoadResult r = boot.Load("../../Battle");
    EXPECT_FALSE(r.success);
    EXPECT_EQ(server.server.requests(), 0);
}

namespace {

class BundleUser : public Component {
public:
    // Holds the answer so that the test can poll for it while it steps frames; empty until the
    // load has finished.
    std::optional<BundleLoadResult> result;
    Task<> LoadBattle() {
        // The component that owns the coroutine also holds the result, so `this` is alive whenever
        // the coroutine resumes.
        auto loaded = co_await AssetBundles::LoadAsync("Battle");
        result = std::move(loaded);
    }
};

} // namespace

TEST(BundleLoadingOffline, TheDefaultBaseIsAFileFolderOfTheInstall) {
    TestWorld world;
    const std::string assets = world.TempDir() + "/install/assets";
    PackedBundle packed = Pack();
    // Builds the same folder layout the HTTP tests serve, this time under the assets folder.
    const std::string folder = assets + "/bundles" + BundleServer::Folder();
    ASSERT_TRUE(WriteFileAtomic(folder + "Battle.manifest", packed.manifestJson));
    ASSERT_TRUE(WriteFileAtomic(folder + "Battle", packed.archive));
    // No base URL is set in this test. The loader has to derive it from the assets path.
    world.engine().GetSystem<ApplicationState>().SetAssetsPath(assets);
    auto& bundles = world.engine().GetSystem<AssetBundles>();
    EXPECT_EQ(bundles.baseUrl(), FileUrl(assets + "/bundles"));

    auto& user = world.CreateWith<BundleUser>("Battle loader");
    user.RunAsync(user.LoadBattle());
    ASSERT_TRUE(PumpUntil(world, [&] { return user.result.has_value(); }));
    ASSERT_TRUE(user.result->success) << user.result->error;
    EXPECT_EQ(user.result->value->mainObjectName(), "Battle");
}

// Runs the real pack script and loads its output, so that script and loader cannot drift apart in
// folder layout, manifest or archive form.
TEST(BundlePackScript, WhatTheScriptPacksTheLoaderAccepts) {
    TestWorld world;
    const std::string source = world.TempDir() + "/src";
    ASSERT_TRUE(WriteFileAtomic(source + "/Battle.json", kBattle));
    ASSERT_TRUE(WriteFileAtomic(source + "/Units/Archer.json", R"({"name": "Archer"})"));
    ASSERT_TRUE(WriteFileAtomic(source + "/walkable.grid", "0110\n"));
    // The script packs a whole folder, so a backup left by WriteFileAtomic would be one more
    // source file, and the list checked below has exactly three names.
    for (const char* backup : {"/Battle.json.bak", "/Units/Archer.json.bak", "/walkable.grid.bak"}) {
        RemoveFile(source + backup);
    }
    const std::string assets = world.TempDir() + "/assets";
    // The version given to the script is the one the loader builds its folder from; with another
    // value the bundle would lie where the loader does not look. The quotes keep paths with blanks
    // in one piece.
    const std::string command = std::string("bash '") + BRAMBLEHOLT_SOURCE_DIR + "/scripts/pack-bundle.sh' --out '" +
                                assets + "/bundles' --app-version '" + Application::version() + "' '" + source +
                                "' Maps/Battle Battle >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    world.engine().GetSystem<ApplicationState>().SetAssetsPath(assets);
    std::optional<BundleLoadResult> answer;
    world.engine().GetSystem<AssetBundles>().Load("Maps/Battle", nullptr, [&](const BundleLoadResult& r) { answer = r; });
    ASSERT_TRUE(PumpUntil(world, [&] { return answer.has_value(); }));
    ASSERT_TRUE(answer->success) << answer->error;
    // The bundle was asked for as Maps/Battle, but its own name carries no folder.
    EXPECT_EQ(answer->value->name(), "Battle");
    EXPECT_EQ(answer->value->GetAllAssetNames(), (std::vector<std::string>{"Battle", "Units/Archer", "walkable.grid"}));
    EXPECT_NE(answer->value->LoadTemplate("Units/Archer"), nullptr);
}
