#pragma once
// A home folder for the bundle tests: an asset server as a file:// folder, the data and cache
// folders that successive runs of the game share, and the scenes the runs load.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "TestWorld.h"
#include "core/IDLCSystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundles.h"
#include "engine/net/Url.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"

namespace bundletest {

inline constexpr const char* kBattle = R"({
    "name": "Battle",
    "transform": {"position": [4, 0, -2], "rotation": [0, 90, 0]},
    "children": [{"name": "PlayerArmyRoot"}, {"name": "EnemyArmyRoot"}]
})";

// The battle bundle; another revision is another version.
inline engine::PackedBundle Pack(int revision = 1) {
    std::string error;
    auto packed = engine::PackBundle("Battle", "Battle",
                                     {{"Battle.json", kBattle},
                                      {"Units/Archer.json", R"({"name": "Archer", "transform": {"position": [1, 1, 1]}})"},
                                      {"walkable.grid", "0110\n1111\n" + std::to_string(revision) + "\n"}},
                                     error);
    EXPECT_TRUE(packed) << error;
    return packed.value_or(engine::PackedBundle{});
}

inline void WriteText(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class Home {
public:
    Home() : _assets(dir() + "/assets") {}
    ~Home() { engine::Assets::ClearCache(); }

    const std::string& dir() { return _holder.TempDir(); }
    std::string serverFolder() {
        return dir() + "/server/brambleholt/ServerData/" + engine::Application::platform() + "/" +
               engine::Application::version() + "/";
    }
    void Publish(const std::string& path, const engine::PackedBundle& bundle) {
        WriteText(serverFolder() + path + ".manifest", bundle.manifestJson);
        WriteText(serverFolder() + path, bundle.archive);
    }
    // The archive's bytes change after its manifest was made (same size).
    void Tamper(const std::string& path, const engine::PackedBundle& bundle) {
        std::string bytes = bundle.archive;
        bytes.back() = static_cast<char>(bytes.back() ^ 0x5a);
        WriteText(serverFolder() + path, bytes);
    }
    // The server goes away (or never had anything).
    void Unpublish() { std::filesystem::remove_all(dir() + "/server"); }
    void WriteScene(const std::string& name, const std::string& json) {
        WriteText(dir() + "/assets/scenes/" + name + ".json", json);
    }

private:
    testsupport::TestWorld _holder;  // owns the folder only
    engine::ScopedAssetRoot _assets;
};

// One run of the game over the home's folders.
struct GameRun {
    GameRun(Home& home, const std::string& sceneName) {
        world.engine().GetSystem<engine::ApplicationState>().SetFolders({home.dir() + "/data", home.dir() + "/cache"});
        world.engine().GetSystem<engine::AssetBundles>().SetBaseUrl(engine::FileUrl(home.dir() + "/server"));
        loaded = engine::SceneLoader::LoadScene(world.engine(), sceneName);
        EXPECT_TRUE(loaded);
        world.Step();
    }
    template <class T> T& Find() {
        T* found = world.scene().FindFirst<T>(true);
        if (!found) throw std::runtime_error("the scene has no such component");
        return *found;
    }
    bool Pump(const std::function<bool()>& done) { return testsupport::PumpUntil(world, done); }

    testsupport::TestWorld world;
    bool loaded = false;
};

// What handlers heard, in order.
struct Answers {
    std::vector<std::pair<bool, std::shared_ptr<const engine::AssetBundle>>> got;
    game::BundleLoadHandler Record() {
        return [this](bool ok, std::shared_ptr<const engine::AssetBundle> bundle) { got.emplace_back(ok, std::move(bundle)); };
    }
    size_t size() const { return got.size(); }
    bool ok(size_t i) const { return got.at(i).first; }
    const engine::AssetBundle* bundle(size_t i) const { return got.at(i).second.get(); }
};

} // namespace bundletest
