#include "engine/assets/SceneLoader.h"

#include "engine/assets/Assets.h"
#include "engine/assets/TemplateBuilder.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

bool SceneLoader::LoadScene(Engine& engine, std::string_view name) {
    std::shared_ptr<const TemplateAsset> file = Assets::LoadScene(name);
    if (!file) {
        Log::Error("Cannot load scene '" + std::string(name) + "'");
        return false;
    }
    Scene& scene = engine.SetScene(std::make_unique<Scene>(engine, std::string(name)));
    Populate(scene, *file);
    return true;
}

bool SceneLoader::ReloadScene(Engine& engine) {
    if (!engine.HasScene()) {
        Log::Error("No scene to reload");
        return false;
    }
    std::string name = engine.scene().name();
    return LoadScene(engine, name);
}

void SceneLoader::Populate(Scene& scene, const TemplateAsset& file) {
    // Roots that came across from the previous scene go after the file's own, so the file's
    // roots keep their sibling indices (saved ids are made from them).
    std::vector<GameObject*> survivors;
    for (size_t i = 0; i < scene.rootCount(); ++i) survivors.push_back(scene.GetRoot(i));
    TemplateBuilder builder(file, scene);
    for (int32_t root : file.roots()) builder.Build(root, nullptr, /*allInactive=*/true);
    // Fields are set before anything wakes, so references between roots resolve both ways.
    builder.ApplyFields();
    for (GameObject* s : survivors) s->SetSiblingIndex(static_cast<int>(scene.rootCount()) - 1);

    // The composition root binds the services others ask for when they wake: it goes first,
    // with the objects above it (and only those).
    const auto& nodes = file.nodes();
    for (int32_t n = 0; n < static_cast<int32_t>(nodes.size()); ++n) {
        bool isRoot = false;
        for (size_t c = 1; c < nodes[n].components.size(); ++c) {
            if (nodes[n].components[c].cls && nodes[n].components[c].cls->compositionRoot) isRoot = true;
        }
        if (!isRoot) continue;
        std::vector<int32_t> chain;
        for (int32_t a = n; a >= 0; a = nodes[a].parent) chain.push_back(a);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            GameObject* o = builder.ObjectAt(*it);
            if (o && o->IsAlive()) o->SetActive(nodes[*it].active);
        }
        GameObject* o = builder.ObjectAt(n);
        if (o && !o->activeInHierarchy()) {
            Log::Warning("The composition root '" + o->GetPath() + "' of scene '" + file.path() + "' is inactive");
        }
    }
    for (int32_t root : file.roots()) builder.Activate(root);
}

} // namespace engine
