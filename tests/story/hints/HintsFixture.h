#pragma once
// The shell scene with a working hint system: a factory that makes hint pointers, the hint canvas
// with its screen-edge pointers and dim, and targets to point at.
#include <algorithm>

#include "../../core/ShellTestScene.h"
#include "LogCapture.h"
#include "app/compose/GameFactory.h"
#include "core/Constants.h"
#include "core/IHintable.h"
#include "core/worldui/HintPointer.h"
#include "core/worldui/ScreenPointer.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/LayerMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "story/hints/HintSystem.h"

namespace hintstest {

using namespace game;
using shelltest::ShellTest;

// The game factory with the pointer maker the hint system asks for: copies of a bare pointer
// template under one layer object.
class PointerMakingFactory : public GameFactory {
public:
    engine::GameObject* CreateHintPointer(engine::Transform& /*objectTransform*/) override {
        engine::GameObject* layer = scene().Find("PointerLayer", true);
        return engine::Instantiate(engine::Assets::LoadTemplate("UI/HintPointer"), layer);
    }
    // A building's own popup: the one a test hands, else the factory's own way.
    BasePopup* CreatePopupForBuilding(IBuilding& building, bool useNewFocus) override {
        if (!buildingPopup) return GameFactory::CreatePopupForBuilding(building, useNewFocus);
        openedFor = &building;
        return buildingPopup.Get();
    }
    engine::Ref<BasePopup> buildingPopup;
    IBuilding* openedFor = nullptr;
};

// A camp object a hint can point at: it keeps one pointer and closes it when asked.
class Target : public engine::Component, public IHintable {
public:
    engine::Transform* PointerPoint() override { return &transform(); }
    bool ShowInteractionHint() const override { return showInteractionHint; }
    void SetShowInteractionHint(bool value) override { showInteractionHint = value; }
    void SetHintPointer(HintPointer* hintPointer) override {
        if (!pointer) pointer = hintPointer;
    }
    void RemoveHintPointer() override {
        HintPointer* held = pointer.Get();
        pointer.Reset();
        if (held) held->Close();
    }

    engine::Ref<HintPointer> pointer;
    bool showInteractionHint = false;
};

// The shell scene with a hint canvas: the screen-edge pointers, the dim (sorted at 100) and two
// buttons, one plain and one on a canvas of its own (sorted at 5, with its own raycaster).
class Hints : public ShellTest {
public:
    Hints() {
        engine::ClassRegistry::Global().Register<PointerMakingFactory>("PointerMakingFactory");
        engine::LayerMask::AddLayer(Constants::GROUND_LAYER_NAME);  // the screen-edge pointers look at the ground
        WriteTemplate("UI/HintPointer", R"({"name": "HintPointer", "rect": {}, "components": {"HintPointer": {"pointerArrow": "#arrow"}},
            "children": [{"name": "Arrow", "id": "arrow", "rect": {}}]})");
        std::string scene = shelltest::ShellScene(shelltest::SceneOptions::Leading(R"(
            {"name": "HintCanvas", "rect": {}, "components": {"Canvas": {"sortingOrder": 50}, "GraphicRaycaster": {}},
             "children": [
                {"name": "PointerLayer", "rect": {"anchors": "stretch"}},
                {"name": "ScreenPointers", "id": "screenPointers", "rect": {"anchors": "stretch"},
                 "components": {"ScreenPointerController": {"_screenPointerTemplate": "#spt"}},
                 "children": [{"name": "ScreenPointerTemplate", "id": "spt", "active": false, "rect": {"anchors": "stretch"},
                               "components": {"CanvasGroup": {"alpha": 0}, "ScreenPointer": {"_pointer": "#sptArrow", "_canvasGroup": "#spt"}},
                               "children": [{"name": "Arrow", "id": "sptArrow", "rect": {}, "components": {"Image": {}}}]}]},
                {"name": "HintDim", "id": "hintDim", "active": false, "rect": {"anchors": "stretch"},
                 "components": {"CanvasGroup": {"alpha": 0}, "Canvas": {"overrideSorting": true, "sortingOrder": 100}, "Image": {}}},
                {"name": "PlainButton", "rect": {}, "components": {"Image": {}, "Button": {}}},
                {"name": "CanvasButton", "rect": {},
                 "components": {"Canvas": {"sortingOrder": 5}, "GraphicRaycaster": {}, "Image": {}, "Button": {}}},
                {"name": "Label", "rect": {}, "components": {"Image": {}}}
             ]},)"));
        Replace(scene, R"("HintSystem": {})", R"("HintSystem": {"_screenPointerController": "#screenPointers", "_hintDim": "#hintDim"})");
        Replace(scene, R"({"GameFactory": {)", R"({"PointerMakingFactory": {)");
        WriteFile("scenes/Shell.json", scene);
        EXPECT_TRUE(engine::SceneLoader::LoadScene(world.engine(), "Shell"));
        world.Step();
        hints = &Find<HintSystem>();
        closedToken = hints->OnHintPointerClosed().Subscribe([this] { ++closed; });
    }

    static void Replace(std::string& s, const std::string& what, const std::string& with) {
        size_t at = s.find(what);
        ASSERT_NE(at, std::string::npos) << what;
        s.replace(at, what.size(), with);
    }

    Target& MakeTarget(const std::string& name) { return world.CreateWith<Target>(name); }
    ScreenPointer* EdgePointer(engine::Transform& t) { return hints->GetScreenPointer(t); }
    engine::GameObject& Button(const std::string& name) { return Object("HintCanvas/" + name); }
    engine::CanvasGroup& Dim() { return *hints->HintDim(); }
    size_t LivePointers() { return world.scene().FindAll<HintPointer>(true).size(); }

    HintSystem* hints = nullptr;
    int closed = 0;
    engine::Disposable closedToken;
};

class HintsWithThePlainFactory : public ShellTest {};

} // namespace hintstest
