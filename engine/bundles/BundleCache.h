#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundles/AssetBundle.h"

namespace engine {

// Downloaded bundles on disk, in the cache folder, keyed by bundle path and version hash:
//   <folder>/<bundle path, '/' as "%2F">/<version>.bundle     the archive
//   <folder>/<bundle path, '/' as "%2F">/<version>.manifest   its manifest
//   <folder>/<bundle path, '/' as "%2F">/current              the version last stored
// Only a path that passes IsSafeBundlePath and a version that passes IsVersionHash ever name a
// file here. Every read is verified again: a damaged copy is removed, never used.
class BundleCache {
public:
    explicit BundleCache(std::string folder) : _folder(std::move(folder)) {}
    const std::string& folder() const noexcept { return _folder; }

    // The verified bundle, or null: when nothing is stored (`error` stays empty) or the copy is
    // damaged (removed; `error` says why).
    std::shared_ptr<const AssetBundle> Read(std::string_view path, std::string_view version, std::string& error) const;
    bool Has(std::string_view path, std::string_view version) const;
    // Stores a verified bundle and makes it the current version; older versions are removed.
    bool Write(std::string_view path, const BundleManifest& manifest, std::string_view manifestJson,
               std::string_view archive, std::string& error) const;
    // The version last stored for `path`, or "" when none (or the record is not a version hash).
    std::string CurrentVersion(std::string_view path) const;
    void Remove(std::string_view path, std::string_view version) const;

    // The folder of one bundle path; "" when the path is not safe.
    std::string FolderOf(std::string_view path) const;

private:
    std::string _folder;
};

} // namespace engine
