/*
 * Keeps bundles on disk in one folder per bundle path, holding an archive and a manifest named by
 * version and a small pointer file that names the current version. Write stores a new version,
 * moves the pointer and clears out older ones. Read verifies a copy again through
 * AssetBundle::FromArchive each time and deletes one that fails. Path and version are checked
 * before they become part of a file name.
 */
#include "engine/bundles/BundleCache.h"

#include <filesystem>

#include "engine/platform/Files.h"
#include "engine/text/Ascii.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Not a version hash, so the cleanup in Write passes over it.
constexpr const char* kCurrentFile = "current";

} // namespace

std::string BundleCache::FolderOf(std::string_view path) const {
    // An empty result means that the path was refused; the callers test for it before touching the
    // disk.
    if (!IsSafeBundlePath(path)) return {};
    std::string flat;
    for (char c : path) {
        // Flattening keeps folders from nesting: "ui/Battle" becomes "ui%2FBattle", a sibling of
        // "ui" and not a folder inside it.
        if (c == '/') flat += "%2F";
        else flat += c;
    }
    return JoinPath(_folder, flat);
}

bool BundleCache::Has(std::string_view path, std::string_view version) const {
    std::string folder = FolderOf(path);
    if (folder.empty() || !IsVersionHash(version)) return false;
    std::string v = AsciiLower(version);
    // This tells that both files exist, not that they are intact; Read may still refuse them.
    return FileExists(JoinPath(folder, v + ".bundle")) && FileExists(JoinPath(folder, v + ".manifest"));
}

std::shared_ptr<const AssetBundle> BundleCache::Read(std::string_view path, std::string_view version,
                                                     std::string& error) const {
    // Null with an empty error means not cached; null with a text means refused or damaged.
    error.clear();
    std::string folder = FolderOf(path);
    if (folder.empty() || !IsVersionHash(version)) {
        error = "not a safe bundle path and version";
        return nullptr;
    }
    std::string v = AsciiLower(version);
    ReadResult manifestFile = ReadFile(JoinPath(folder, v + ".manifest"));
    ReadResult archiveFile = ReadFile(JoinPath(folder, v + ".bundle"));
    // Both files absent is a plain miss. If just one is absent, the copy counts as damaged and is
    // removed below.
    if (manifestFile.missing() && archiveFile.missing()) return nullptr;
    std::string why;
    std::optional<BundleManifest> manifest;
    if (!manifestFile.ok() || !archiveFile.ok()) {
        why = "a file of it is missing or unreadable";
    } else if (!(manifest = BundleManifest::Parse(manifestFile.bytes, why))) {
        why = "its manifest is damaged: " + why;
    } else if (manifest->version != v) {
        // Catches files stored under a version that their own manifest does not claim.
        why = "its manifest is of another version";
    } else if (auto bundle = AssetBundle::FromArchive(std::string(path), *manifest, archiveFile.bytes,
                                                      "cache:" + std::string(path), why)) {
        return bundle;
    }
    error = "The cached copy of bundle '" + std::string(path) + "' (" + v + ") is damaged and was removed: " + why;
    Remove(path, v);
    return nullptr;
}

bool BundleCache::Write(std::string_view path, const BundleManifest& manifest, std::string_view manifestJson,
                        std::string_view archive, std::string& error) const {
    std::string folder = FolderOf(path);
    if (folder.empty() || !IsVersionHash(manifest.version)) {
        error = "not a safe bundle path and version";
        return false;
    }
    const std::string& v = manifest.version;
    // The archive first and the pointer last: a kill in between leaves the old version current.
    for (auto [name, bytes] : {std::pair<std::string, std::string_view>{v + ".bundle", archive},
                               {v + ".manifest", manifestJson},
                               {kCurrentFile, std::string_view(v)}}) {
        // A failure stops before the pointer is written. If the manifest cannot be stored, the new
        // archive stays behind, but the pointer still names the old version.
        FileResult written = WriteFileAtomic(JoinPath(folder, name), bytes);
        if (!written) {
            error = written.error;
            return false;
        }
    }
    // Older versions of this path go: a bundle cache should not grow with every update.
    std::error_code ec;
    // Errors in this cleanup are ignored: the new version is already in place, so the write still
    // counts as done.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string file = entry.path().filename().string();
        size_t dot = file.find('.');
        // The stem ends at the first dot; without a dot, find gives npos and the whole name is the
        // stem.
        std::string stem = file.substr(0, dot);
        if (IsVersionHash(stem) && stem != v) std::filesystem::remove(entry.path(), ec);
    }
    // A backup of the pointer could name a version that the loop has just removed.
    std::filesystem::remove(BackupPath(JoinPath(folder, kCurrentFile)), ec);
    return true;
}

std::string BundleCache::CurrentVersion(std::string_view path) const {
    std::string folder = FolderOf(path);
    if (folder.empty()) return {};
    ReadResult read = ReadFile(JoinPath(folder, kCurrentFile));
    if (!read.ok()) return {};
    std::string text = read.bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    // A pointer whose text is not a version hash counts as no cached version.
    return IsVersionHash(text) ? AsciiLower(text) : std::string();
}

void BundleCache::Remove(std::string_view path, std::string_view version) const {
    std::string folder = FolderOf(path);
    if (folder.empty() || !IsVersionHash(version)) return;
    std::string v = AsciiLower(version);
    // The pointer file stays. If it names the removed version, a later Read finds neither file and
    // reports a plain miss.
    for (const std::string& name : {v + ".bundle", v + ".manifest"}) {
        RemoveFile(JoinPath(folder, name));
        RemoveFile(BackupPath(JoinPath(folder, name)));
    }
}

} // namespace engine
