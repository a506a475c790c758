#pragma once
// A scene with the popup system, a canvas and a stage UI with tagged layers, the message bus and
// analytics recorded, and popup templates written into a temporary asset folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "core/CommonHelper.h"
#include "core/MessageBase.h"
#include "core/popups/BasePopupCounter.h"
#include "core/popups/IPopupMustBeHideForDialog.h"
#include "core/popups/UISystem.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/platform/Analytics.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace popuptest {

// A popup that records what its Setup was given.
class ProbePopup : public game::BasePopup {
public:
    void Setup(const game::PopupArgs& args) override {
        setupArgs = args;
        ++setupCalls;
    }
    void OnPressedClosePopup() override {
        ++closeCalls;
        BasePopup::OnPressedClosePopup();
    }
    game::PopupArgs setupArgs;
    int setupCalls = 0;
    int closeCalls = 0;
};

// One that must make way for a dialogue.
class ClosableProbePopup : public ProbePopup, public game::IPopupMustBeHideForDialog {};

struct Message {
    int32_t id;
    double time;
};

class PopupScene {
public:
    // Templates from `assetRoot` (the test's own temporary folder when empty).
    explicit PopupScene(const std::string& assetRoot = "") : assets(assetRoot.empty() ? world.TempDir() : assetRoot) {
        auto& registry = engine::ClassRegistry::Global();
        registry.Register<ProbePopup>("ProbePopup");
        registry.Register<ClosableProbePopup>("ClosableProbePopup");
        auto& hub = world.engine().GetSystem<engine::AnalyticsHub>();
        hub.SetDefaultFileSink(false);
        hub.AddSink(analytics);
        for (int32_t id : {game::ConstantMessages::MSG_UI_POPUP_OPEN, game::ConstantMessages::MSG_UI_POPUP_CLOSE}) {
            listeners.push_back(game::CommonHelper::ListenEvent(
                id, [this](const game::MessageBase& m) { messages.push_back({m.id, engine::Time::time()}); }));
        }
        ui = &world.CreateWith<game::UISystem>("UISystem");
        canvas = &engine::CreateUIObject(world.scene(), "GameCanvas");
        canvas->AddComponent<engine::Canvas>();
    }
    ~PopupScene() { engine::Assets::ClearCache(); }

    void WriteTemplate(const std::string& path, const std::string& json) {
        std::filesystem::path file = std::filesystem::path(world.TempDir()) / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << json;
    }
    // A popup template of `cls` with the given BasePopup fields (a JSON object's inside).
    void WritePopup(const std::string& path, const std::string& fields = "", const std::string& cls = "ProbePopup") {
        WriteTemplate(path, R"({"rect": {"sizeDelta": [300, 200]}, "components": {"CanvasGroup": {}, ")" + cls +
                                R"(": {)" + fields + "}}}");
    }

    // A stage UI under the canvas: Layer1 (the default), an untagged child, Layer2 twice (the
    // later one counts) and Layer3.
    engine::GameObject& BuildStageUI(const std::string& name = "StageUI") {
        WriteTemplate("Test/" + name, R"({"rect": {"anchors": "stretch"}, "children": [
            {"name": "L1", "rect": {}, "components": {"LayerTagProvider": {"_layer": "Layer1", "_isDefaultLayer": true}}},
            {"name": "Plain", "rect": {}},
            {"name": "L2old", "rect": {}, "components": {"LayerTagProvider": {"_layer": "Layer2"}}},
            {"name": "L2", "rect": {}, "components": {"LayerTagProvider": {"_layer": "Layer2"}}},
            {"name": "L3", "rect": {}, "components": {"LayerTagProvider": {"_layer": "Layer3"}}}
        ]})");
        return *engine::Instantiate(engine::Assets::LoadTemplate("Test/" + name), canvas);
    }

    int Count(int32_t id) const {
        int n = 0;
        for (auto& m : messages) n += m.id == id ? 1 : 0;
        return n;
    }
    // Analytics events of that name (as the design-events service got them).
    std::vector<engine::AnalyticsParams> Events(const std::string& name) const {
        std::vector<engine::AnalyticsParams> out;
        for (auto& r : analytics->Of(engine::AnalyticsService::Analytics)) {
            if (r.name == name) out.push_back(r.params);
        }
        return out;
    }

    testsupport::TestWorld world;
    engine::ScopedAssetRoot assets;
    std::shared_ptr<engine::RecordingAnalyticsSink> analytics = std::make_shared<engine::RecordingAnalyticsSink>();
    std::vector<engine::Disposable> listeners;
    std::vector<Message> messages;
    game::UISystem* ui = nullptr;
    engine::GameObject* canvas = nullptr;
};

} // namespace popuptest
