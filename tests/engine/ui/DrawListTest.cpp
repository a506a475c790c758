// The UI draw list passes over subtrees that hold no graphic, and layout passes over those with no
// layout controller: whatever way a graphic or a canvas comes into the scene, it must still be
// found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

namespace {

using engine::GameObject;
using engine::Rect;

std::vector<std::string> Drawn(engine::Scene& scene) {
    std::vector<std::string> names;
    for (const engine::UIDrawItem& item : engine::BuildUIDrawList(scene, nullptr)) names.push_back(item.graphic->gameObject().GetName());
    return names;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(DrawList, FindsGraphicsHoweverTheyCameUnderACanvas) {
    uitest::UIScene ui;
    engine::Scene& scene = ui.world.scene();

    // Built under a canvas, one level at a time, the graphic added last and deepest.
    GameObject& panel = ui.Element("Panel", Rect(0, 0, 100, 100));
    GameObject& row = ui.Element("Row", Rect(0, 0, 50, 50), &panel);
    GameObject& late = ui.Element("Late", Rect(0, 0, 10, 10), &row);
    EXPECT_FALSE(Has(Drawn(scene), "Late"));
    late.AddComponent<engine::Image>();
    EXPECT_TRUE(Has(Drawn(scene), "Late"));

    // Made outside any canvas, then moved under one.
    GameObject& loose = engine::CreateUIObject(scene, "Loose");
    GameObject& icon = engine::CreateUIObject(scene, "Icon", &loose);
    icon.AddComponent<engine::Image>();
    EXPECT_FALSE(Has(Drawn(scene), "Icon")) << "no canvas above it";
    loose.SetParent(&row, false);
    EXPECT_TRUE(Has(Drawn(scene), "Icon"));

    // A canvas given to a plain world object that already holds UI below it.
    GameObject& world = scene.CreateGameObject("WorldThing");
    GameObject& label = engine::CreateUIObject(scene, "Title", &world);
    label.AddComponent<engine::Image>();
    EXPECT_FALSE(Has(Drawn(scene), "Title"));
    label.AddComponent<engine::Canvas>();
    EXPECT_TRUE(Has(Drawn(scene), "Title"));

    // Moved away again: a stale bit may make the walk look, never draw what is not there.
    loose.SetParent(nullptr, false);
    EXPECT_FALSE(Has(Drawn(scene), "Icon"));
}

TEST(DrawList, LayoutReachesAGroupAddedDeepUnderAPlainObject) {
    uitest::UIScene ui;
    GameObject& holder = ui.Element("Holder", Rect(0, 0, 300, 100));
    GameObject& inner = ui.Element("Inner", Rect(0, 0, 300, 100), &holder);
    GameObject& a = ui.Element("A", Rect(0, 0, 40, 40), &inner);
    GameObject& b = ui.Element("B", Rect(0, 0, 40, 40), &inner);
    ui.world.Step();
    auto* group = inner.AddComponent<engine::HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->childControlWidth = false;
    group->spacing = 10;
    engine::UISystem::Get().RunLayoutPass();
    EXPECT_NE(uitest::UIScene::RectOf(a).anchoredPosition().x, uitest::UIScene::RectOf(b).anchoredPosition().x)
        << "the group placed its children side by side";
}

} // namespace
