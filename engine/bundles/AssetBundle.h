#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundles/BundleManifest.h"

namespace engine {

class TemplateAsset;

// A loaded, verified bundle: its files in memory, its templates parsed once. It stays valid for
// as long as anyone holds it; the loader keeps each one for the run.
class AssetBundle {
public:
    // what it is
    const std::string& path() const noexcept { return _path; }  // the bundle path it was loaded by
    const std::string& name() const noexcept { return _manifest.name; }
    const std::string& versionHash() const noexcept { return _manifest.version; }
    const std::string& mainObjectName() const noexcept { return _manifest.mainObject; }
    const BundleManifest& manifest() const noexcept { return _manifest; }

    // what it holds
    // Asset names in manifest order: templates without ".json", data files by file name.
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetName) const;
    // Whether the asset is a scene object template.
    bool IsTemplate(std::string_view assetName) const;
    // The template by asset name ("Battle"; "Battle.json" also works); null when there is none.
    std::shared_ptr<const TemplateAsset> LoadTemplate(std::string_view assetName) const;
    // The main object's template.
    std::shared_ptr<const TemplateAsset> LoadMainObject() const { return LoadTemplate(mainObjectName()); }
    // The bytes of any file by file name, or by asset name; null when there is none.
    const std::string* GetFileBytes(std::string_view name) const;

    // making one
    // Checks `archive` against `manifest` (size and SHA-256 of the archive, then of every file;
    // the archive must hold exactly the listed files) and parses every template: a registered
    // class only, every field known. Null when anything fails, with the reason in `error`;
    // `source` names where the bytes came from in messages.
    static std::shared_ptr<const AssetBundle> FromArchive(std::string path, BundleManifest manifest,
                                                          std::string_view archive, const std::string& source,
                                                          std::string& error);

private:
    std::string _path;
    BundleManifest _manifest;
    std::map<std::string, std::string, std::less<>> _files;  // by file name
    std::map<std::string, std::shared_ptr<const TemplateAsset>, std::less<>> _templates;  // by asset name
};

// A bundle made from files, as the server and the cache keep it: the archive and its manifest.
struct PackedBundle {
    BundleManifest manifest;
    std::string manifestJson;
    std::string archive;
};
struct BundleSourceFile {
    std::string name;
    std::string bytes;
};
// Packs files into a bundle; the version is the MD5 of the archive, so unchanged files keep
// their cache entry. None (with `error`) when a name is unsafe or the main object is missing.
std::optional<PackedBundle> PackBundle(std::string name, std::string mainObject, std::vector<BundleSourceFile> files,
                                       std::string& error);

} // namespace engine
