#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"

namespace engine {

// Languages as the engine reports the device's language; the numbers are what the localisation
// stores under "cur_lang", so they never change.
enum class SystemLanguage : int {
    Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
    Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14,
    German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21,
    Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28,
    Romanian = 29, Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35,
    Thai = 36, Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41,
    Hindi = 42, Unknown = 43,
};
std::string_view SystemLanguageName(SystemLanguage language);

// Reads an environment variable; null when unset. Tests pass a table instead of the process's.
using EnvLookup = std::function<const char*(const char*)>;
EnvLookup ProcessEnvironment();

// The device language from the locale: LC_ALL, then LC_MESSAGES, then LANG (the first that is set
// and not empty), e.g. "ru_RU.UTF-8" is Russian; "C", "POSIX" and unknown codes are Unknown.
SystemLanguage SystemLanguageFromLocale(const EnvLookup& env);
SystemLanguage LanguageFromLocaleName(std::string_view locale);

struct ApplicationFolders {
    std::string data;   // saves, settings, the device id
    std::string cache;  // files the game can fetch again (bundles)
};
// $XDG_DATA_HOME/brambleholt and $XDG_CACHE_HOME/brambleholt (defaults ~/.local/share/brambleholt
// and ~/.cache/brambleholt); a non-empty override (--data-dir) holds both, the cache under DIR/cache.
ApplicationFolders ResolveApplicationFolders(std::string_view dataDirOverride, const EnvLookup& env);

// The per-engine state behind Application. Reached through Application's static accessors.
class ApplicationState : public EngineSystem {
public:
    const ApplicationFolders& folders();
    void SetFolders(ApplicationFolders folders);
    const std::string& assetsPath() const { return _assetsPath; }
    void SetAssetsPath(std::string path) { _assetsPath = std::move(path); }
    const std::string& deviceId();
    SystemLanguage systemLanguage();
    void SetSystemLanguage(SystemLanguage language) { _language = language; _languageKnown = true; }
    int targetFrameRate = -1;
    int exitCode = 0;

private:
    ApplicationFolders _folders;
    bool _foldersKnown = false;
    std::string _assetsPath;
    std::string _deviceId;
    SystemLanguage _language = SystemLanguage::Unknown;
    bool _languageKnown = false;
};

// The running game as the rest of the code sees it: its folders, identity and life.
class Application {
public:
    // folders (no trailing slash)
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string assetsPath();
    // Set by main from the command line (and by tests): pending settings go to the old folder first.
    static void SetFolders(ApplicationFolders folders);
    static void SetAssetsPath(std::string path);

    // identity
    static std::string version();
    static std::string platform();
    // A random id made on the first run and kept in the data folder.
    static std::string deviceUniqueIdentifier();
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);  // tests: pretend another device

    // pacing: the frames a second the window aims at; -1 is the platform's default
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    // life
    // Tells every component the game quits, writes pending settings and stops the loop.
    static void Quit();
    // What the process exits with once the loop ends: 0 unless the game said it cannot run (a
    // start-up that failed), so a run without a window fails where a script or CI can see it.
    static int exitCode();
    static void SetExitCode(int code);

private:
    static ApplicationState& State();
};

} // namespace engine
