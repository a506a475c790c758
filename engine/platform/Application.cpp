/*
 * Answers where the application keeps its files, which device it runs on and which language the
 * system uses. The static Application calls forward to the ApplicationState of the current engine,
 * which works out folders, device id and language on first use and keeps them. Folders come from
 * the environment by the XDG rules, or from an explicit data folder. The device id lives in a file
 * inside the data folder, so it depends on the folders and is forgotten when they change.
 * Environment access goes through an EnvLookup function, so the resolving code can run on other
 * values than the process's own.
 */
#include "engine/platform/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/text/Uuid.h"

#ifndef BRAMBLEHOLT_VERSION
// Used when the build does not define a version.
#define BRAMBLEHOLT_VERSION "0.0.0"
#endif

namespace engine {
namespace {

constexpr const char* kFolderName = "brambleholt";
constexpr const char* kDeviceIdFile = "device-id";

// The size check keeps the root: "/a//" becomes "/a", but "//" becomes "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

// Tries HOME, then the user's entry in the password database, and falls back to the current
// folder. Relative values are skipped in both places.
std::string HomeFolder(const EnvLookup& env) {
    if (const char* home = env("HOME"); IsAbsolute(home)) return WithoutTrailingSlashes(home);
    if (const passwd* entry = ::getpwuid(::getuid()); entry && IsAbsolute(entry->pw_dir)) {
        return WithoutTrailingSlashes(entry->pw_dir);
    }
    return ".";
}

// The XDG rule: a variable that is unset, empty or relative is ignored.
std::string XdgFolder(const EnvLookup& env, const char* variable, const char* fallbackUnderHome) {
    if (const char* value = env(variable); IsAbsolute(value)) return WithoutTrailingSlashes(value);
    return HomeFolder(env) + fallbackUnderHome;
}

// A device id comes from the system's entropy through a private generator, never the shared one:
// making it must not shift the game's random sequence.
std::string MakeDeviceId() {
    std::random_device device;
    // Two 32-bit draws make one 64-bit seed. The cast must come before the shift, since shifting a
    // 32-bit value by 32 is undefined.
    Random generator((static_cast<uint64_t>(device()) << 32) | device());
    return NewUuidV4(generator);
}

// The result is a view into the given text, so that text must outlive it. The casts are needed
// because isspace is undefined for negative char values.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

struct LanguageCode {
    const char* code;  // ISO 639 code as locales spell it
    SystemLanguage language;
};

// Several codes may lead to one language, such as the older "iw" and "in" beside "he" and "id".
// Chinese is absent because its script depends on the rest of the locale name, which
// LanguageFromLocaleName handles itself.
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

// Indexed by the SystemLanguage value, so the order must follow the enum. The assert below catches
// a differing count, but not two swapped names.
constexpr const char* kLanguageNames[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish",
    "Dutch", "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian",
    "Icelandic", "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian",
    "Polish", "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish",
    "Swedish", "Thai", "Turkish", "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi", "Unknown",
};
static_assert(std::size(kLanguageNames) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

} // namespace

// --- languages ----------------------------------------------------------------------------------

std::string_view SystemLanguageName(SystemLanguage language) {
    auto index = static_cast<size_t>(language);
    return index < std::size(kLanguageNames) ? kLanguageNames[index] : "Unknown";
}

EnvLookup ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

// "de_DE.UTF-8" is cut at the underscore and gives "de", hence German. "C" or "POSIX" match no
// entry and give Unknown.
SystemLanguage LanguageFromLocaleName(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code == "zh") {
        std::string_view rest = end == std::string_view::npos ? std::string_view {} : locale.substr(end + 1);
        // For "zh_TW.UTF-8" the rest is "TW.UTF-8", so the prefix test still matches despite the
        // codeset. A bare "zh" or "zh_CN" counts as simplified.
        bool traditional = rest.starts_with("TW") || rest.starts_with("HK") || rest.starts_with("MO") ||
                           rest.starts_with("Hant");
        return traditional ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    for (const LanguageCode& entry : kLanguageCodes) {
        if (code == entry.code) return entry.language;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguageFromLocale(const EnvLookup& env) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = env(variable);
        // The first non-empty variable decides, even when it names no known language: LC_ALL=C
        // with LANG=de_DE gives Unknown, not German.
        if (value && *value) return LanguageFromLocaleName(value);
    }
    return SystemLanguage::Unknown;
}

// --- folders --------------------------------------------------------------------------------------

ApplicationFolders ResolveApplicationFolders(std::string_view dataDirOverride, const EnvLookup& env) {
    ApplicationFolders folders;
    if (!dataDirOverride.empty()) {
        std::error_code ec;
        // An absolute path keeps the folder in place if the working directory changes later. With
        // /home/u as working directory, "x/../saves/" becomes "/home/u/saves". The error code
        // overload does not throw on a failed lookup; the text is then used as given.
        std::filesystem::path absolute = std::filesystem::absolute(std::string(dataDirOverride), ec);
        folders.data = WithoutTrailingSlashes(ec ? std::string(dataDirOverride) : absolute.lexically_normal().string());
        // An override moves the cache as well, so XDG variables play no part in this case.
        folders.cache = JoinPath(folders.data, "cache");
        return folders;
    }
    folders.data = JoinPath(XdgFolder(env, "XDG_DATA_HOME", "/.local/share"), kFolderName);
    folders.cache = JoinPath(XdgFolder(env, "XDG_CACHE_HOME", "/.cache"), kFolderName);
    return folders;
}

// --- ApplicationState -----------------------------------------------------------------------------

const ApplicationFolders& ApplicationState::folders() {
    if (!_foldersKnown) {
        _folders = ResolveApplicationFolders({}, ProcessEnvironment());
        _foldersKnown = true;
    }
    return _folders;
}

void ApplicationState::SetFolders(ApplicationFolders folders) {
    // Runs while the old folders are still set, so a path asked for during this call is an old
    // one.
    if (auto* prefs = engine().FindSystem<PrefsStore>()) prefs->Reopen();
    _folders.data = WithoutTrailingSlashes(std::move(folders.data));
    _folders.cache = WithoutTrailingSlashes(std::move(folders.cache));
    _foldersKnown = true;
    // The id belongs to the data folder; the next deviceId() call reads or creates the one in the
    // new folder. References returned earlier by deviceId() see the change too.
    _deviceId.clear();
}

// A valid stored id is used as it is. A missing file leads to a new id that is stored; a damaged
// or unreadable one is first moved aside.
const std::string& ApplicationState::deviceId() {
    if (!_deviceId.empty()) return _deviceId;
    const std::string path = JoinPath(folders().data, kDeviceIdFile);
    ReadResult read = ReadFile(path);
    if (read.ok() && IsUuid(Trimmed(read.bytes))) {
        _deviceId = std::string(Trimmed(read.bytes));
        return _deviceId;
    }
    bool mayWrite = true;
    if (!read.missing()) {
        // A damaged id file: keep its bytes for whoever looks into it, then start a new identity.
        KeepAsideResult kept = KeepAside(path);
        if (kept) {
            Log::Error("Device id file " + path + " is damaged; kept aside as " + kept.keptPath);
        } else {
            Log::Error("Device id file " + path + " is damaged and cannot be kept aside: " + kept.error);
            // Writing now would overwrite the only copy of the damaged bytes. The new id then
            // lasts for this run only, unless the folders change sooner.
            mayWrite = false;
        }
    }
    _deviceId = MakeDeviceId();
    if (mayWrite) {
        // The line break added here is trimmed off again when the file is read. If the write
        // fails, the id still serves this run.
        if (FileResult written = WriteFileAtomic(path, _deviceId + "\n"); !written) {
            Log::Error("Cannot store the device id: " + written.error);
        }
    }
    return _deviceId;
}

SystemLanguage ApplicationState::systemLanguage() {
    // A separate flag is needed because Unknown is a valid result and must not trigger another
    // lookup.
    if (!_languageKnown) {
        _language = SystemLanguageFromLocale(ProcessEnvironment());
        _languageKnown = true;
    }
    return _language;
}

// --- Application ----------------------------------------------------------------------------------

ApplicationState& Application::State() { return Engine::Current().GetSystem<ApplicationState>(); }

std::string Application::persistentDataPath() { return State().folders().data; }
std::string Application::temporaryCachePath() { return State().folders().cache; }
std::string Application::assetsPath() { return State().assetsPath(); }
void Application::SetFolders(ApplicationFolders folders) { State().SetFolders(std::move(folders)); }
void Application::SetAssetsPath(std::string path) { State().SetAssetsPath(std::move(path)); }

int Application::targetFrameRate() { return State().targetFrameRate; }
// Zero and negative rates are all stored as -1, so readers have a single value to test for besides
// real rates.
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

std::string Application::version() { return BRAMBLEHOLT_VERSION; }
std::string Application::platform() { return "Linux"; }
std::string Application::deviceUniqueIdentifier() { return State().deviceId(); }
SystemLanguage Application::systemLanguage() { return State().systemLanguage(); }
void Application::SetSystemLanguage(SystemLanguage language) { State().SetSystemLanguage(language); }

int Application::exitCode() { return State().exitCode; }
void Application::SetExitCode(int code) { State().exitCode = code; }

void Application::Quit() {
    Engine& engine = Engine::Current();
    engine.Quit();
    // Saving comes after engine.Quit() has returned, and is skipped when the engine has no
    // preferences store.
    if (auto* prefs = engine.FindSystem<PrefsStore>()) prefs->Save();
}

} // namespace engine
