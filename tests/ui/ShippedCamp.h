#pragma once
// The shipped game through its start-up, as a player starts it: the Main scene with the camp
// stage's scene and UI parts standing, on a new profile or on one saved before the run. Helpers
// reach into the main screen, tap through the input system and record the analytics events.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "StoryOpening.h"
#include "TestWorld.h"
#include "app/compose/GameFactory.h"
#include "characters/CharacterView.h"
#include "core/IUISystem.h"
#include "core/popups/UISystem.h"
#include "data/items/GameData.h"
#include "data/items/Item.h"
#include "data/saves/PlayerLogic.h"
#include "data/saves/SaveJson.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/e2e/TapThroughDialogue.h"
#include "ui/meta/MainUiView.h"

namespace uitest {

constexpr const char* kStageUi = "GameCanvas/StageUIRoot/Location_2d";
constexpr const char* kHud = "GameCanvas/StageUIRoot/Location_2d/MainUi";
constexpr const char* kCamp = "Stage3DRoot/Location_3d/Camp";

struct ShippedCamp {
    testsupport::TestWorld world;
    engine::ScopedAssetRoot root{BRAMBLEHOLT_ASSETS_DIR};
    std::shared_ptr<engine::RecordingAnalyticsSink> analytics = std::make_shared<engine::RecordingAnalyticsSink>();
    game::PlayerLogic* player = nullptr;
    game::GameFactory* factory = nullptr;
    game::IUISystem* uiSystem = nullptr;
    game::MainUiView* hud = nullptr;
    game::IGameData* gameData = nullptr;

    // `saved`: the profile the run finds on the device (none: a new player, whose story starts
    // after its opening unless `withOpening`).
    explicit ShippedCamp(std::optional<game::ServerPlayer> saved = std::nullopt, int width = 1280, int height = 720,
                         bool withOpening = false) {
        engine::Screen::SetSize(width, height);
        engine::Screen::SetSafeArea({0.f, 0.f, static_cast<float>(width), static_cast<float>(height)});
        if (saved) {
            // These tests are about the screens: a saved player is past the story, whose
            // dialogues would cover them.
            if (saved->GameScenarioStep == 0) saved->GameScenarioStep = 100;
            const std::string file = engine::JoinPath(engine::Application::persistentDataPath(), "profile.json");
            EXPECT_TRUE(engine::WriteFileAtomic(file, game::WriteProfileJson(*saved)));
        }
        world.engine().GetSystem<engine::AnalyticsHub>().AddSink(analytics);
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Main"));
        world.StepSeconds(5.0 - (withOpening ? 0.0 : testsupport::SkipStoryOpening(world)));
        // the story's dialogue the start-up opened, tapped through; its analytics are not the
        // screens' own
        if (!withOpening && testsupport::TapThroughDialogue(world, 0.0)) ForgetDialogueAnalytics();
        player = world.scene().FindFirst<game::PlayerLogic>();
        factory = world.scene().FindFirst<game::GameFactory>();
        uiSystem = world.scene().FindFirst<game::UISystem>();
        hud = world.scene().FindFirst<game::MainUiView>();
        gameData = world.scene().FindFirst<game::GameData>();
        // Popups go on the stage's own layers, as the camp stage sets them up when it starts.
        if (engine::GameObject* stageUi = Object(kStageUi); stageUi && uiSystem) uiSystem->SetupLayersFor(*stageUi);
    }
    ~ShippedCamp() { engine::Assets::ClearCache(); }

    void ForgetDialogueAnalytics() {
        std::erase_if(analytics->records, [](const engine::AnalyticsRecord& r) {
            if (r.name.rfind("Dialog", 0) == 0) return true;
            for (const auto& [key, value] : r.params) {
                if (key == "button_name" && value.rfind("dialog", 0) == 0) return true;
            }
            return false;
        });
    }

    engine::GameObject* Object(const std::string& path) { return world.scene().Find(path, true); }
    // The camp's view of a character (hidden ones too: a patient in the tent), or null.
    game::CharacterView* CharacterViewOf(std::string_view id) {
        for (game::CharacterView* view : world.scene().FindAll<game::CharacterView>(true)) {
            if (view->Id() == id) return view;
        }
        return nullptr;
    }
    engine::GameObject& Hud(const std::string& path) {
        engine::GameObject* o = Object(std::string(kHud) + "/" + path);
        if (!o) throw std::runtime_error("the main screen has no " + path);
        return *o;
    }
    std::string TextOf(engine::GameObject& object) {
        auto* text = object.GetComponent<engine::Text>();
        return text ? text->text() : "<no text>";
    }
    std::string TextOf(const std::string& hudPath) { return TextOf(Hud(hudPath)); }
    // An item of the design data.
    game::ItemPtr Stack(const char* id, int amount) {
        const game::ItemProfile* profile = gameData ? gameData->GetItemProfile(id) : nullptr;
        EXPECT_NE(profile, nullptr) << id;
        return std::make_shared<game::Item>(profile, amount);
    }
    // Where a UI element is on the screen (y up, as the input system takes it).
    engine::Rect ScreenRectOf(engine::GameObject& object) {
        engine::Canvas::ForceUpdateCanvases();
        auto* rect = dynamic_cast<engine::RectTransform*>(&object.transform());
        return rect ? engine::RectTransformUtility::WorldRectOf(*rect) : engine::Rect{};
    }
    engine::Vector2 ScreenPointOf(const engine::Transform& worldObject) {
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(worldObject.position());
        return {p.x, p.y};
    }

    void Tap(engine::Vector2 at) {
        auto& input = world.engine().GetSystem<engine::InputSystem>();
        input.Inject(engine::InputEvent::PointerDown(0, at));
        world.Step();
        input.Inject(engine::InputEvent::PointerUp(0, at));
        world.Step();
    }
    void Tap(engine::GameObject& object) { Tap(ScreenRectOf(object).center()); }

    // The "button_name" of every "UITap" sent so far, in order.
    std::vector<std::string> TappedButtons() const {
        std::vector<std::string> names;
        for (const engine::AnalyticsRecord& r : analytics->Of(engine::AnalyticsService::Analytics)) {
            if (r.name != "UITap") continue;
            for (const auto& [key, value] : r.params) {
                if (key == "button_name") names.push_back(value);
            }
        }
        return names;
    }
};

} // namespace uitest
