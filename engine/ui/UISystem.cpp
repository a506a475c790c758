/*
 * Runs the UI's layout pass in the frame's Layout phase and gives access to the shared text
 * measurer, sprite sizes and on-screen keyboard. A full pass first updates the canvases' root
 * rects, then collects the active layout controllers with their depth and runs them in four
 * sweeps. RunLayoutFor does only the collecting and the sweeps, for one subtree.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace engine {
namespace {

struct Controller {
    int depth;
    size_t order;  // hierarchy order, so equal depths keep a stable order
    Component* component;
};

void Collect(GameObject& o, int depth, std::vector<Controller>& out) {
    // treeKinds covers the whole subtree, so branches without layout components are cut here.
    if (!o.activeInHierarchy() || o.IsDestroyPending() || !(o.treeKinds() & kKindLayout)) return;
    for (size_t i = 0; o.ownKinds() & kKindLayout && i < o.componentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (c->isActiveAndEnabled() && dynamic_cast<ILayoutController*>(c)) out.push_back({depth, out.size(), c});
    }
    for (size_t i = 0; i < o.childCount(); ++i) Collect(*o.GetChild(i), depth + 1, out);
}

void RunLayout(std::vector<Controller>& controllers) {
    if (controllers.empty()) return;
    auto deepestFirst = controllers;
    // With a parent at depth 0 and its child at 1, the child is measured first here and the parent
    // places first in the other list.
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(),
                     [](const Controller& a, const Controller& b) { return a.depth > b.depth; });
    auto shallowestFirst = controllers;
    std::stable_sort(shallowestFirst.begin(), shallowestFirst.end(),
                     [](const Controller& a, const Controller& b) { return a.depth < b.depth; });
    // Sizes flow up (children first), placements flow down; widths before heights, since a
    // wrapped text's height depends on the width it was given.
    for (auto& c : deepestFirst) {
        // A controller need not be a layout element; the cast gives null for one that is not, and
        // it has nothing to measure.
        if (auto* e = dynamic_cast<ILayoutElement*>(c.component)) e->CalculateLayoutInputHorizontal();
    }
    for (auto& c : shallowestFirst) dynamic_cast<ILayoutController*>(c.component)->SetLayoutHorizontal();
    for (auto& c : deepestFirst) {
        if (auto* e = dynamic_cast<ILayoutElement*>(c.component)) e->CalculateLayoutInputVertical();
    }
    for (auto& c : shallowestFirst) dynamic_cast<ILayoutController*>(c.component)->SetLayoutVertical();
}

EstimateTextMeasurer g_estimate;

} // namespace

UISystem::UISystem() = default;
// Destroying the keyboard made by make_unique needs the complete TouchScreenKeyboard type, which
// is included here.
UISystem::~UISystem() = default;

UISystem& UISystem::Get() { return Engine::Current().GetSystem<UISystem>(); }

UISystem* UISystem::Find() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->FindSystem<UISystem>() : nullptr;
}

void UISystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Layout) RunLayoutPass();
}

void UISystem::RunLayoutPass() {
    if (!engine().HasScene()) return;
    Scene& scene = engine().scene();
    // The list is kept between passes (no allocation a frame), taken out while in use in case a
    // canvas asks for a pass of its own.
    std::vector<Canvas*> canvases = std::move(_canvases);
    canvases.clear();
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        const GameObject* root = scene.GetRoot(i);
        if (!root->IsDestroyPending()) root->GetComponentsInChildrenOfKind(canvases, kKindCanvas);
    }
    for (Canvas* canvas : canvases) {
        if (canvas->enabled()) canvas->UpdateRootRect();
    }
    // Handing the vector back keeps its capacity for the next pass.
    _canvases = std::move(canvases);
    std::vector<Controller> controllers;
    for (size_t i = 0; i < scene.rootCount(); ++i) Collect(*scene.GetRoot(i), 0, controllers);
    RunLayout(controllers);
    // Only the full pass clears the flag, as RunLayoutFor leaves the rest of the scene untouched.
    _layoutDirty = false;
}

void UISystem::RunLayoutFor(GameObject& root) {
    std::vector<Controller> controllers;
    Collect(root, 0, controllers);
    RunLayout(controllers);
}

TextMeasurer& UISystem::Measurer() {
    UISystem* ui = Find();
    // Falls back to the estimate without an engine, a UISystem or an installed measurer, so
    // callers always get a valid reference.
    return ui && ui->_measurer ? *ui->_measurer : g_estimate;
}

bool UISystem::SpriteSize(const std::string& path, Vector2& size) {
    UISystem* ui = Find();
    return ui && ui->_spriteSizes && ui->_spriteSizes(path, size);
}

TouchScreenKeyboard& UISystem::keyboard() {
    // Made on first use; later calls return the same object with its state.
    if (!_keyboard) _keyboard = std::make_unique<TouchScreenKeyboard>();
    return *_keyboard;
}

} // namespace engine
