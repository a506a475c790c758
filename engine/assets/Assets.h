#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TemplateAsset.h"

namespace engine {

// Everything the game loads by resource path lives under one asset folder:
//   <root>/resources/<path>.json   templates ("UI/Popups/InfoPopup")
//   <root>/resources/<path>.csv|.txt|.json   text assets
//   <root>/scenes/<Name>.json      scenes
// Templates are parsed once per file and shared; a missing path gives none.
class Assets {
public:
    // The asset folder; main sets it from --assets or the binary's folder, tests from
    // BRAMBLEHOLT_ASSETS_DIR or a temporary folder. The default is "assets".
    static void SetRoot(std::string dir);
    static const std::string& Root();

    // templates
    // The parsed template, or null: silently when no file exists, with logged errors when the
    // file is broken (a broken file is reported once, then remembered as broken).
    static std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view path);
    static std::shared_ptr<const TemplateAsset> Load(std::string_view path) { return LoadTemplate(path); }
    static bool TemplateExists(std::string_view path);

    // text assets
    // The text of `path` as given, or with .txt, .csv or .json appended; none when absent.
    static std::optional<std::string> LoadText(std::string_view path);
    static bool TextExists(std::string_view path);
    // The bytes of <root>/resources/<path><extension> ("Icons/Coin", ".png"); none when the path
    // leaves the resources folder or no file is there.
    static std::optional<std::string> LoadBytes(std::string_view path, std::string_view extension);

    // scenes
    // The parsed scene file <root>/scenes/<name>.json, or null (logged) when absent or broken.
    static std::shared_ptr<const TemplateAsset> LoadScene(std::string_view name);

    // Forgets every parsed file (after files changed on disk).
    static void ClearCache();

    // Resource paths of every template (data files whose first key is "format" left out), and
    // names of every scene, under the root (sorted).
    static std::vector<std::string> ListTemplates();
    static std::vector<std::string> ListScenes();
};

// Sets the asset root for a scope and restores the previous one (tests).
class ScopedAssetRoot {
public:
    explicit ScopedAssetRoot(std::string dir) : _previous(Assets::Root()) { Assets::SetRoot(std::move(dir)); }
    ~ScopedAssetRoot() { Assets::SetRoot(_previous); }
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

private:
    std::string _previous;
};

} // namespace engine
