#pragma once
#include <string>
#include <string_view>

namespace engine {

class Engine;
class Scene;
class TemplateAsset;

// Loads scene files (assets/scenes/<Name>.json, the template node format with "roots": [...]).
// A load builds a fresh Scene, hands it to Engine::SetScene (roots marked surviveSceneLoad move
// across), builds every object inactive, wakes the composition root first, then activates the
// rest in hierarchy order: every OnCreate/OnActivate runs inside the call, every OnStart at the
// next frame's start. Roots and children keep the file's order, so hierarchy paths and sibling
// indices are the same on every load.
class SceneLoader {
public:
    // False (logged, the current scene kept) when the file is missing or broken.
    static bool LoadScene(Engine& engine, std::string_view name);
    // Loads the active scene's file again (after a profile reset).
    static bool ReloadScene(Engine& engine);
    // Builds a parsed scene into `scene` (which must be the engine's current one).
    static void Populate(Scene& scene, const TemplateAsset& file);
};

} // namespace engine
