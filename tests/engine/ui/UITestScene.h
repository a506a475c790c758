#pragma once
#include <string>

#include "TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// A test world with one screen-space canvas covering the default 1280x720 screen at scale 1, so
// world coordinates under it are screen pixels.
struct UIScene {
    testsupport::TestWorld world;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;

    UIScene() {
        canvasObject = &engine::CreateUIObject(world.scene(), "Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvasObject->AddComponent<engine::GraphicRaycaster>();
    }

    static engine::RectTransform& RectOf(engine::GameObject& o) {
        return static_cast<engine::RectTransform&>(o.transform());
    }

    // A UI object placed by its lower-left corner and size in its parent (anchors and pivot at 0).
    engine::GameObject& Element(std::string name, engine::Rect r, engine::GameObject* parent = nullptr) {
        auto& o = engine::CreateUIObject(world.scene(), std::move(name), parent ? parent : canvasObject);
        auto& rt = RectOf(o);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(r.size());
        rt.SetAnchoredPosition(r.position());
        return o;
    }

    engine::Image& ImageAt(std::string name, engine::Rect r, engine::GameObject* parent = nullptr) {
        return *Element(std::move(name), r, parent).AddComponent<engine::Image>();
    }
};

} // namespace uitest
