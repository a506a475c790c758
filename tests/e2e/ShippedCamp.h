#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "StoryOpening.h"
#include "TestWorld.h"
#include "core/GameController.h"
#include "core/IGameStage.h"
#include "tests/e2e/TapThroughDialogue.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"

namespace testsupport {

inline constexpr const char* kCamp = "Stage3DRoot/Location_3d/Camp";

// A data folder of its own under the system temp dir, for runs that restart on it; removed after.
struct DataFolder {
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "shipped-camp-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// The Main scene booted on a new profile from the shipped assets, five seconds in (the start-up
// done, the fader gone, the story past its opening cutscenes), with taps and drags played through
// the input system as a player does. The story's dialogue that the start-up opened (the arrival, on
// a new profile) is tapped through first, as a player does before anything else, unless the test
// asks to see it.
struct ShippedCamp {
    using InputEvent = engine::InputEvent;
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;

    testsupport::TestWorld world;
    engine::ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
    game::IGameStage* stage = nullptr;
    engine::Camera* camera = nullptr;

    // On a new profile in the world's own folder, or on whatever `dataDir` holds (a restart),
    // with the wall clock that many seconds past the world's start (the time away).
    // `bootSeconds`: how long the start-up runs before the test takes over.
    explicit ShippedCamp(const std::string& dataDir = {}, double clockAheadSeconds = 0.0, bool tapThroughDialogue = true,
                         double bootSeconds = 5.0) {
        world.AdvanceClock(clockAheadSeconds);
        if (!dataDir.empty()) {
            world.engine().GetSystem<engine::ApplicationState>().SetFolders({dataDir + "/data", dataDir + "/cache"});
        }
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
        // The camp as it stands after the story's opening (which has tests of its own).
        const double stepped = SkipStoryOpening(world);
        if (bootSeconds > stepped) world.StepSeconds(bootSeconds - stepped);
        if (tapThroughDialogue) TapThroughDialogue(0.0);
        auto* controller = world.scene().FindFirst<game::GameController>();
        stage = controller ? controller->CurStage() : nullptr;
        camera = engine::Camera::main();
    }
    ~ShippedCamp() { engine::Assets::ClearCache(); }

    engine::GameObject* Object(const std::string& path) { return world.scene().Find(path); }
    // Where a world point is on the screen; false when it is behind the camera or off the screen.
    bool OnScreen(Vector3 point, Vector2* screen = nullptr) const {
        const Vector3 p = camera->WorldToScreenPoint(point);
        if (screen) *screen = {p.x, p.y};
        return p.z > camera->nearClipPlane() && p.x >= 0.f && p.y >= 0.f &&
               p.x < static_cast<float>(engine::Screen::width()) && p.y < static_cast<float>(engine::Screen::height());
    }
    std::vector<engine::GameObject*> Resources(const std::string& kind) {
        std::vector<engine::GameObject*> found;
        engine::GameObject* resources = Object(std::string(kCamp) + "/Resources");
        for (size_t i = 0; resources && i < resources->childCount(); ++i) {
            engine::GameObject* r = resources->GetChild(i);
            if (r->GetName().rfind(kind + "_", 0) == 0) found.push_back(r);
        }
        return found;
    }
    engine::InputSystem& input() { return world.engine().GetSystem<engine::InputSystem>(); }
    void Tap(Vector2 at) {
        input().Inject(InputEvent::PointerDown(0, at));
        world.Step();
        input().Inject(InputEvent::PointerUp(0, at));
        world.Step();
    }
    void Drag(Vector2 from, Vector2 to) {
        input().Inject(InputEvent::PointerDown(0, from));
        world.Step();
        for (int i = 1; i <= 4; ++i) {
            input().Inject(InputEvent::PointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / 4.f)));
            world.Step();
        }
        input().Inject(InputEvent::PointerUp(0, to));
        world.StepSeconds(1.0);
    }
    // Waits up to `seconds` for the story's next dialogue and plays it to its end as a player
    // taps through it (the first answer where it asks); false when none opened.
    bool TapThroughDialogue(double seconds = 5.0) { return testsupport::TapThroughDialogue(world, seconds); }
};

} // namespace testsupport
