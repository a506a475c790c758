#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Engine.h"

namespace engine {

// The key-value settings of one engine context, kept as one JSON file in the data folder. Changes
// are held in memory and written (atomically) at the end of the frame they happen in, so a value
// survives a kill soon after it is set. Reached through Prefs' static accessors.
class PrefsStore : public EngineSystem {
public:
    static constexpr const char* kFileName = "settings.json";

    PrefsStore() = default;
    ~PrefsStore() override;

    // reading
    int GetInt(std::string_view key, int defaultValue);
    float GetFloat(std::string_view key, float defaultValue);
    std::string GetString(std::string_view key, std::string_view defaultValue);
    bool HasKey(std::string_view key);

    // writing
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes pending changes now; false when they could not be written.
    bool Save();

    // the file
    // The settings file in use; empty until the settings are first touched.
    const std::string& filePath() const { return _path; }
    // Writes what is pending and forgets the file, so the next access reads the current data folder.
    void Reopen();

    void RunPhase(FramePhase phase) override;

private:
    // A value of a kind the store does not set (a nested object, a huge number) is kept as its JSON
    // text and written back unchanged.
    struct RawJson {
        std::string text;
        bool operator==(const RawJson&) const = default;
    };
    using Value = std::variant<int, float, std::string, RawJson>;

    void EnsureLoaded();
    bool LoadFrom(const std::string& path);  // false when missing or damaged
    void Changed();
    bool WriteNow();

    std::map<std::string, Value, std::less<>> _values;
    std::string _path;
    bool _loaded = false;
    bool _writeBlocked = false;   // an unreadable file could not be kept aside: never write over it
    uint64_t _version = 0;        // bumped by every change
    uint64_t _savedVersion = 0;   // the version on disk
    uint64_t _failedVersion = 0;  // the version whose write failed (retried on the next change)
};

// Static-looking access to the settings of the current engine context.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

private:
    static PrefsStore& Store();
};

} // namespace engine
