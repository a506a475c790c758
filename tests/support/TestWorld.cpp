/*
 * Builds the engine a test runs in, with seed, clock and folders of its own, and takes it down
 * again.
 */
#include "TestWorld.h"

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Application.h"

namespace testsupport {

TestWorld::TestWorld() : _engine(std::make_unique<engine::Engine>()) {
    _engine->random().Seed(12345);
    _engine->clock().SetSource([this] { return nowMs; });
    _engine->CreateEmptyScene("Test");
    // Settings, saves and the device id of a test stay in its own temporary folder.
    _engine->GetSystem<engine::ApplicationState>().SetFolders({TempDir() + "/data", TempDir() + "/cache"});
}

TestWorld::~TestWorld() {
    // The engine goes first, so nothing of it still uses the folder when that is deleted.
    _engine.reset();
    if (!_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_tempDir, ec);
    }
}

engine::GameObject& TestWorld::Create(std::string name, engine::GameObject* parent) {
    return scene().CreateGameObject(std::move(name), parent);
}

const std::string& TestWorld::TempDir() {
    if (_tempDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "brambleholt-test-XXXXXX").string();
        // mkdtemp fills in the X's in place; on failure the path stays empty and the next call
        // tries again.
        if (char* made = ::mkdtemp(pattern.data())) _tempDir = made;
    }
    return _tempDir;
}

} // namespace testsupport
