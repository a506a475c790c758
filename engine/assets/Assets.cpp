/*
 * Maps resource paths and scene names to files under one root folder, and keeps parsed templates
 * and scenes in a process-wide store keyed by full file name. Paths are checked first, then turned
 * into a file name, then looked up in the store or read and parsed. Failures are stored as null,
 * so a broken file is parsed and logged once until ClearCache. Text and bytes bypass the store and
 * are read from disk on each call.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/platform/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct AssetStore {
    std::string root = "assets";
    // Parsed files by their full path; a null entry is a file that failed to parse.
    std::unordered_map<std::string, std::shared_ptr<const TemplateAsset>> parsed;
};

AssetStore& AssetStoreInstance() {
    static AssetStore store;
    return store;
}

// Resource paths are relative and stay inside the asset folder.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is caught: "UI/" gives "UI", then an empty part at
    // start == size, which is refused. "UI//Coin" fails on its empty middle part.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string ResourceFilePath(std::string_view path, std::string_view extension) {
    return AssetStoreInstance().root + "/resources/" + std::string(path) + std::string(extension);
}

bool IsResourceFilePath(const std::string& file) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

std::optional<std::string> ReadAssetFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::shared_ptr<const TemplateAsset> LoadParsed(const std::string& file, std::string path, bool isScene) {
    auto& parsed = AssetStoreInstance().parsed;
    // A stored null is returned as it is, without a second read or log line.
    if (auto it = parsed.find(file); it != parsed.end()) return it->second;
    std::optional<std::string> text = ReadAssetFile(file);
    if (!text) {
        Log::Error("Cannot read " + file);
        parsed.emplace(file, nullptr);
        return nullptr;
    }
    auto asset = TemplateAsset::Parse(*text, std::move(path), file, isScene);
    parsed[file] = asset;
    return asset;
}

std::vector<std::string> ListAssetFiles(const std::string& folder, std::string_view extension, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    auto add = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file() || e.path().extension() != extension) return;
        std::string rel = fs::relative(e.path(), folder).generic_string();
        // Cuts the extension, so resources/UI/Coin.json is listed as "UI/Coin", the form
        // LoadTemplate takes.
        out.push_back(rel.substr(0, rel.size() - extension.size()));
    };
    if (recursive) {
        for (auto& e : fs::recursive_directory_iterator(folder, ec)) add(e);
    } else {
        for (auto& e : fs::directory_iterator(folder, ec)) add(e);
    }
    // Directory iteration has no set order; sorting keeps the lists stable.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void Assets::SetRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Trailing slashes are gone by now, but a lone "/" is kept. Entries parsed under the former
    // root stay in the store; their keys contain that root, so the two do not mix.
    AssetStoreInstance().root = dir.empty() ? "." : std::move(dir);
}

const std::string& Assets::Root() { return AssetStoreInstance().root; }

bool Assets::TemplateExists(std::string_view path) {
    return IsSafeResourcePath(path) && IsResourceFilePath(ResourceFilePath(path, ".json"));
}

std::shared_ptr<const TemplateAsset> Assets::LoadTemplate(std::string_view path) {
    if (!IsSafeResourcePath(path)) {
        // An empty path is treated as no template and gives null without a log line.
        if (!path.empty()) Log::Error("Not a resource path: '" + std::string(path) + "'");
        return nullptr;
    }
    std::string file = ResourceFilePath(path, ".json");
    // The store is asked before the disk, so a file parsed earlier is still served after it is
    // deleted. An absent file is not remembered, so one added later is found.
    if (!AssetStoreInstance().parsed.count(file) && !IsResourceFilePath(file)) return nullptr;
    return LoadParsed(file, std::string(path), false);
}

bool Assets::TextExists(std::string_view path) {
    if (!IsSafeResourcePath(path)) return false;
    // The same order as in LoadText, so both settle on the same file.
    for (const char* ext : {"", ".txt", ".csv", ".json"}) {
        if (IsResourceFilePath(ResourceFilePath(path, ext))) return true;
    }
    return false;
}

std::optional<std::string> Assets::LoadText(std::string_view path) {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    for (const char* ext : {"", ".txt", ".csv", ".json"}) {
        std::string file = ResourceFilePath(path, ext);
        if (!IsResourceFilePath(file)) continue;
        auto text = ReadAssetFile(file);
        if (!text) Log::Error("Cannot read " + file);
        // The first file that exists decides: if Icons.txt cannot be read, Icons.csv is not tried.
        return text;
    }
    return std::nullopt;
}

std::optional<std::string> Assets::LoadBytes(std::string_view path, std::string_view extension) {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    std::string file = ResourceFilePath(path, extension);
    if (!IsResourceFilePath(file)) return std::nullopt;
    auto bytes = ReadAssetFile(file);
    if (!bytes) Log::Error("Cannot read " + file);
    return bytes;
}

std::shared_ptr<const TemplateAsset> Assets::LoadScene(std::string_view name) {
    if (!IsSafeResourcePath(name) || name.find('/') != std::string_view::npos) {
        Log::Error("Not a scene name: '" + std::string(name) + "'");
        return nullptr;
    }
    std::string file = AssetStoreInstance().root + "/scenes/" + std::string(name) + ".json";
    if (!AssetStoreInstance().parsed.count(file) && !IsResourceFilePath(file)) {
        Log::Error("No scene file " + file);
        return nullptr;
    }
    return LoadParsed(file, std::string(name), true);
}

// Drops the store's own references; assets still held elsewhere by shared_ptr live on. Null
// entries go too, so broken files get another try.
void Assets::ClearCache() { AssetStoreInstance().parsed.clear(); }

namespace {

// Skips white space and // comments.
size_t SkipJsonSpace(const std::string& text, size_t i) {
    while (i < text.size()) {
        // isspace needs a value in the unsigned char range; a negative plain char, as UTF-8 text
        // can hold, would be undefined behaviour.
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
            if (i == std::string::npos) return text.size();
        } else {
            break;
        }
    }
    return i;
}

// Data files (an animator's state machine, say) share the resources folder with templates; they
// say what they are with "format" as their first key, which no template has.
bool IsDataFile(const std::string& file) {
    std::optional<std::string> text = ReadAssetFile(file);
    if (!text) return false;
    size_t i = SkipJsonSpace(*text, 0);
    if (i >= text->size() || (*text)[i] != '{') return false;
    i = SkipJsonSpace(*text, i + 1);
    // Eight characters, quotes included. SkipJsonSpace returns at most text->size(), so compare
    // cannot throw, and a shorter rest just compares unequal.
    return text->compare(i, 8, "\"format\"") == 0;
}

} // namespace

std::vector<std::string> Assets::ListTemplates() {
    std::vector<std::string> paths = ListAssetFiles(AssetStoreInstance().root + "/resources", ".json", true);
    std::erase_if(paths, [](const std::string& path) { return IsDataFile(ResourceFilePath(path, ".json")); });
    return paths;
}

std::vector<std::string> Assets::ListScenes() { return ListAssetFiles(AssetStoreInstance().root + "/scenes", ".json", false); }

// --- asset references ---------------------------------------------------------------------

std::shared_ptr<const TemplateAsset> TemplateRef::Load() const {
    if (path.empty()) {
        Log::Error("A template reference is empty");
        return nullptr;
    }
    auto asset = Assets::LoadTemplate(path);
    // LoadTemplate is silent when the file is absent, so that case is logged here; a file that
    // exists but is broken was already logged.
    if (!asset && !Assets::TemplateExists(path)) Log::Error("No template at '" + path + "'");
    return asset;
}

std::optional<std::string> TextAssetRef::Load() const {
    if (path.empty()) return std::nullopt;
    return Assets::LoadText(path);
}

} // namespace engine
