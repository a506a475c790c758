/*
 * Turns manifest text into a checked BundleManifest, writes one back as JSON, and holds the
 * character rules for paths and digests. Parse works inwards from the text size to the JSON shape,
 * the bundle's own fields, the archive record and then each file entry; it stops at the first
 * failure with the reason in `error`. The Take helpers check a field's type before reading it, and
 * the hash checks run before digits are lower-cased. The main object is looked up last, because
 * FindAsset needs the complete file list.
 */
#include "engine/bundles/BundleManifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/text/Ascii.h"

namespace engine {
namespace {

using nlohmann::json;

bool IsHex(std::string_view text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

// Leaves `out` untouched on failure. An empty text passes, so a caller that needs content must
// test for it, as Parse does for the name.
bool TakeString(const json& j, const char* key, std::string& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) {
        error = std::string("\"") + key + "\" is missing or not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The parser stores non-negative integers as unsigned, so -1, 12.0 and "12" are all refused here.
// `out` is already overwritten when the limit check fails; use it only after a true result.
bool TakeSize(const json& j, const char* key, uint64_t limit, uint64_t& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_unsigned()) {
        error = std::string("\"") + key + "\" is missing or not a whole number";
        return false;
    }
    out = it->get<uint64_t>();
    if (out > limit) {
        error = std::string("\"") + key + "\" is larger than " + std::to_string(limit);
        return false;
    }
    return true;
}

} // namespace

// Walks the path one segment at a time. For "Maps/AdventureMap_03" the first slash is at 4, so
// "Maps" is checked, `start` becomes 5 and the rest is the last segment.
bool IsSafeBundlePath(std::string_view path) {
    if (path.empty() || path.size() > BundleLimits::kMaxPathLength) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // One test covers a leading, a doubled and a trailing slash, since each leaves an empty
        // segment: "Maps/" ends with `start` equal to the path's size.
        if (segment.empty()) return false;
        bool onlyDots = true;
        for (char c : segment) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.';
            if (!ok) return false;
            if (c != '.') onlyDots = false;
        }
        if (onlyDots) return false;  // ".", ".." and the like
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

bool IsVersionHash(std::string_view text) { return IsHex(text, 32); }
bool IsSha256Hex(std::string_view text) { return IsHex(text, 64); }

std::string BundleFile::assetName() const {
    // The size test leaves a file called just ".json" with its full name instead of an empty asset
    // name.
    if (isTemplate && name.size() > 5 && name.ends_with(".json")) return name.substr(0, name.size() - 5);
    return name;
}

std::optional<BundleManifest> BundleManifest::Parse(std::string_view text, std::string& error) {
    // Checked before parsing, so an oversized text costs no parsing time or memory.
    if (text.size() > BundleLimits::kMaxManifestBytes) {
        error = "the manifest is larger than " + std::to_string(BundleLimits::kMaxManifestBytes) + " bytes";
        return std::nullopt;
    }
    // The `false` turns exceptions off: malformed text comes back as a discarded value, which the
    // next test catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the manifest is not a JSON object";
        return std::nullopt;
    }
    BundleManifest m;
    if (!TakeString(j, "name", m.name, error) || !TakeString(j, "version", m.version, error) ||
        !TakeString(j, "mainObject", m.mainObject, error)) {
        return std::nullopt;
    }
    if (m.name.empty()) {
        error = "the bundle has no name";
        return std::nullopt;
    }
    if (!IsVersionHash(m.version)) {
        // Never echo the text itself into a path or a file name; the log only says what it is not.
        error = "the version is not 32 hexadecimal digits";
        return std::nullopt;
    }
    // Either case is accepted but one spelling is kept, so the same hash in capitals gives the
    // same text wherever it is compared or used as a name.
    m.version = AsciiLower(m.version);

    auto archive = j.find("archive");
    if (archive == j.end() || !archive->is_object()) {
        error = "\"archive\" is missing or not an object";
        return std::nullopt;
    }
    if (!TakeString(*archive, "sha256", m.archiveSha256, error) ||
        !TakeSize(*archive, "size", BundleLimits::kMaxArchiveBytes, m.archiveSize, error)) {
        return std::nullopt;
    }
    if (!IsSha256Hex(m.archiveSha256)) {
        error = "the archive's sha256 is not 64 hexadecimal digits";
        return std::nullopt;
    }
    m.archiveSha256 = AsciiLower(m.archiveSha256);

    auto files = j.find("files");
    if (files == j.end() || !files->is_array() || files->empty()) {
        error = "\"files\" is missing, empty or not a list";
        return std::nullopt;
    }
    if (files->size() > BundleLimits::kMaxFiles) {
        error = "the bundle lists more than " + std::to_string(BundleLimits::kMaxFiles) + " files";
        return std::nullopt;
    }
    // Two sets, because different file names can share an asset name: a template "Battle.json" and
    // a data file "Battle" both answer to "Battle", which would make FindAsset depend on list
    // order.
    std::set<std::string> names, assets;
    for (const json& f : *files) {
        if (!f.is_object()) {
            error = "a file entry is not an object";
            return std::nullopt;
        }
        BundleFile file;
        std::string kind;
        if (!TakeString(f, "name", file.name, error) || !TakeString(f, "sha256", file.sha256, error) ||
            !TakeSize(f, "size", BundleLimits::kMaxArchiveBytes, file.size, error)) {
            return std::nullopt;
        }
        if (!IsSafeBundlePath(file.name)) {
            error = "a file name is not a plain relative path";
            return std::nullopt;
        }
        if (!IsSha256Hex(file.sha256)) {
            error = "the sha256 of '" + file.name + "' is not 64 hexadecimal digits";
            return std::nullopt;
        }
        file.sha256 = AsciiLower(file.sha256);
        if (auto k = f.find("kind"); k != f.end()) {
            // The type test must come first: get<std::string>() throws on a number or an object.
            if (!k->is_string() || (k->get<std::string>() != "template" && k->get<std::string>() != "data")) {
                error = "the kind of '" + file.name + "' is neither \"template\" nor \"data\"";
                return std::nullopt;
            }
            file.isTemplate = k->get<std::string>() == "template";
        } else {
            file.isTemplate = file.name.ends_with(".json");
        }
        // Applies to a declared kind as well as a derived one, so assetName() has an ending to
        // strip from each accepted template.
        if (file.isTemplate && (!file.name.ends_with(".json") || file.name.size() <= 5)) {
            error = "the template '" + file.name + "' is not a .json file";
            return std::nullopt;
        }
        if (!names.insert(file.name).second || !assets.insert(file.assetName()).second) {
            error = "'" + file.name + "' is listed twice";
            return std::nullopt;
        }
        m.files.push_back(std::move(file));
    }
    // The pointer refers into `m.files` and is used only before `m` is returned. Through the
    // fallback in FindAsset, a main object written as "Battle.json" is found too.
    const BundleFile* main = m.FindAsset(m.mainObject);
    if (!main || !main->isTemplate) {
        error = "the main object '" + m.mainObject + "' is not a template of the bundle";
        return std::nullopt;
    }
    return m;
}

// The ordered JSON type keeps keys in insertion order, so equal manifests give equal text. "kind"
// is always written out, even where Parse would derive the same value from the file name.
std::string BundleManifest::ToJson() const {
    nlohmann::ordered_json j;
    j["name"] = name;
    j["version"] = version;
    j["mainObject"] = mainObject;
    j["archive"] = {{"sha256", archiveSha256}, {"size", archiveSize}};
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const BundleFile& f : files) {
        list.push_back({{"name", f.name}, {"sha256", f.sha256}, {"size", f.size},
                        {"kind", f.isTemplate ? "template" : "data"}});
    }
    j["files"] = std::move(list);
    return j.dump(2) + "\n";
}

// Exact, case-sensitive match. The pointer stays valid only while `files` is neither changed nor
// destroyed.
const BundleFile* BundleManifest::Find(std::string_view fileName) const {
    for (const BundleFile& f : files) {
        if (f.name == fileName) return &f;
    }
    return nullptr;
}

// Asset names win over file names: "Battle" finds the template "Battle.json" in the loop, while
// "Battle.json" matches no template's asset name and is found by the second search. Null when both
// fail.
const BundleFile* BundleManifest::FindAsset(std::string_view assetName) const {
    for (const BundleFile& f : files) {
        if (f.assetName() == assetName) return &f;
    }
    return Find(assetName);
}

} // namespace engine
