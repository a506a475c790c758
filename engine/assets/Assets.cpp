#include "engine/assets/Assets.h"

#include <algorithm>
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

AssetStore& Store() {
    static AssetStore store;
    return store;
}

// Resource paths are relative and stay inside the asset folder.
bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string ResourceFile(std::string_view path, std::string_view extension) {
    return Store().root + "/resources/" + std::string(path) + std::string(extension);
}

bool IsFile(const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

std::optional<std::string> ReadWholeFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return text.str();
}

std::shared_ptr<const TemplateAsset> LoadParsed(const std::string& file, std::string path, bool isScene) {
    auto& parsed = Store().parsed;
    if (auto it = parsed.find(file); it != parsed.end()) return it->second;
    std::optional<std::string> text = ReadWholeFile(file);
    if (!text) {
        Log::Error("Cannot read " + file);
        parsed.emplace(file, nullptr);
        return nullptr;
    }
    auto asset = TemplateAsset::Parse(*text, std::move(path), file, isScene);
    parsed[file] = asset;
    return asset;
}

std::vector<std::string> ListFiles(const std::string& folder, std::string_view extension, bool recursive) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    auto add = [&](const fs::directory_entry& e) {
        if (!e.is_regular_file() || e.path().extension() != extension) return;
        std::string rel = fs::relative(e.path(), folder).generic_string();
        out.push_back(rel.substr(0, rel.size() - extension.size()));
    };
    if (recursive) {
        for (auto& e : fs::recursive_directory_iterator(folder, ec)) add(e);
    } else {
        for (auto& e : fs::directory_iterator(folder, ec)) add(e);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void Assets::SetRoot(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    Store().root = dir.empty() ? "." : std::move(dir);
}

const std::string& Assets::Root() { return Store().root; }

bool Assets::TemplateExists(std::string_view path) {
    return IsSafeResourcePath(path) && IsFile(ResourceFile(path, ".json"));
}

std::shared_ptr<const TemplateAsset> Assets::LoadTemplate(std::string_view path) {
    if (!IsSafeResourcePath(path)) {
        if (!path.empty()) Log::Error("Not a resource path: '" + std::string(path) + "'");
        return nullptr;
    }
    std::string file = ResourceFile(path, ".json");
    if (!Store().parsed.count(file) && !IsFile(file)) return nullptr;
    return LoadParsed(file, std::string(path), false);
}

bool Assets::TextExists(std::string_view path) {
    if (!IsSafeResourcePath(path)) return false;
    for (const char* ext : {"", ".txt", ".csv", ".json"}) {
        if (IsFile(ResourceFile(path, ext))) return true;
    }
    return false;
}

std::optional<std::string> Assets::LoadText(std::string_view path) {
    if (!IsSafeResourcePath(path)) return std::nullopt;
    for (const char* ext : {"", ".txt", ".csv", ".json"}) {
        std::string file = ResourceFile(path, ext);
        if (!IsFile(file)) continue;
        auto text = ReadWholeFile(file);
        if (!text) Log::Error("Cannot read " + file);
        return text;
    }
    return std::nullopt;
}

std::shared_ptr<const TemplateAsset> Assets::LoadScene(std::string_view name) {
    if (!IsSafeResourcePath(name) || name.find('/') != std::string_view::npos) {
        Log::Error("Not a scene name: '" + std::string(name) + "'");
        return nullptr;
    }
    std::string file = Store().root + "/scenes/" + std::string(name) + ".json";
    if (!Store().parsed.count(file) && !IsFile(file)) {
        Log::Error("No scene file " + file);
        return nullptr;
    }
    return LoadParsed(file, std::string(name), true);
}

void Assets::ClearCache() { Store().parsed.clear(); }

std::vector<std::string> Assets::ListTemplates() { return ListFiles(Store().root + "/resources", ".json", true); }

std::vector<std::string> Assets::ListScenes() { return ListFiles(Store().root + "/scenes", ".json", false); }

// --- asset references ---------------------------------------------------------------------

std::shared_ptr<const TemplateAsset> TemplateRef::Load() const {
    if (path.empty()) {
        Log::Error("A template reference is empty");
        return nullptr;
    }
    auto asset = Assets::LoadTemplate(path);
    if (!asset && !Assets::TemplateExists(path)) Log::Error("No template at '" + path + "'");
    return asset;
}

std::optional<std::string> TextAssetRef::Load() const {
    if (path.empty()) return std::nullopt;
    return Assets::LoadText(path);
}

} // namespace engine
