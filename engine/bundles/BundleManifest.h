#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a bundle may hold at most: a server (or a damaged cache) cannot make the game read more.
struct BundleLimits {
    static constexpr size_t kMaxManifestBytes = 1u << 20;
    static constexpr uint64_t kMaxArchiveBytes = 256ull << 20;
    static constexpr size_t kMaxFiles = 4096;
    static constexpr size_t kMaxPathLength = 200;
};

// A bundle path ("Battle", "Maps/AdventureMap_03") or a file name inside a bundle: plain
// segments of letters, digits, '_', '-' and '.', joined by '/'; no "." or ".." segment, no
// leading or doubled slash, nothing absolute. Only such names ever become part of a file path.
bool IsSafeBundlePath(std::string_view path);
// Exactly 32 hexadecimal digits (either case): the only text accepted as a version hash.
bool IsVersionHash(std::string_view text);
// Exactly 64 hexadecimal digits.
bool IsSha256Hex(std::string_view text);

// One file of a bundle as its manifest lists it.
struct BundleFile {
    std::string name;    // inside the bundle, e.g. "Battle.json"
    std::string sha256;  // lower-case hex
    uint64_t size = 0;
    bool isTemplate = false;  // a template (a .json object tree); otherwise plain data
    // "Battle.json" -> "Battle" for templates; the file name for data.
    std::string assetName() const;
};

// The manifest fetched before a bundle: `<bundle path>.manifest` beside it on the server, a JSON
// object:
//   {"name": "Battle", "version": "<32 hex>", "mainObject": "Battle",
//    "archive": {"sha256": "<64 hex>", "size": 12345},
//    "files": [{"name": "Battle.json", "sha256": "<64 hex>", "size": 2345, "kind": "template"}, ...]}
// "kind" is "template" or "data" (default: "template" for .json files, else "data"). The version
// names the bundle in the cache; the digests are checked before anything is cached or used.
struct BundleManifest {
    std::string name;
    std::string version;     // lower-case hex
    std::string mainObject;  // the asset name of the main template
    std::string archiveSha256;
    uint64_t archiveSize = 0;
    std::vector<BundleFile> files;

    // Validates everything above; none, with the reason in `error`, when anything is off.
    static std::optional<BundleManifest> Parse(std::string_view text, std::string& error);
    std::string ToJson() const;

    const BundleFile* Find(std::string_view fileName) const;
    const BundleFile* FindAsset(std::string_view assetName) const;
};

} // namespace engine
