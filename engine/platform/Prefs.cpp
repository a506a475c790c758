/*
 * Holds settings as typed values in memory and mirrors them to a JSON file. The first get or set
 * loads the file, falling back to its backup. Changes raise _version, and the SettingsFlush phase,
 * Save or the destructor writes the whole map when _version differs from _savedVersion.
 * _failedVersion remembers the version whose write failed, which keeps the flush from retrying it
 * and the log from repeating. The static Prefs calls forward to the current engine's store.
 */
#include "engine/platform/Prefs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Floats go to the file in their shortest decimal form (0.1f is written "0.1", not
// "0.10000000149011612"), which reads back as the same float.
double FloatForFile(float value) {
    char text[32];
    // Shortest text that gives the same float, read again as a double: 0.1f becomes "0.1" and then
    // the double 0.1, which the JSON writer prints as 0.1. The buffer is ample for any float in
    // this form.
    auto written = std::to_chars(text, text + sizeof text, value);
    double out = value;
    std::from_chars(text, written.ptr, out);
    return out;
}

} // namespace

PrefsStore::~PrefsStore() {
    // The engine is going away (the game quits): nothing pending may be lost.
    try {
        // Does not look at _failedVersion: a write that failed before gets one more try here. The
        // catch keeps an exception from leaving the destructor, which would end the program.
        if (_loaded && _version != _savedVersion) WriteNow();
    } catch (const std::exception& e) {
        Log::Error(std::string("Cannot save settings on exit: ") + e.what());
    }
}

void PrefsStore::EnsureLoaded() {
    if (_loaded) return;
    // Set first, so a missing or damaged file is not read again on each access; the getters then
    // return their defaults.
    _loaded = true;
    _path = JoinPath(engine().GetSystem<ApplicationState>().folders().data, kFileName);
    const std::string backup = BackupPath(_path);
    if (LoadFrom(_path)) return;
    // The file is missing or was damaged (and kept aside): the previous version may still be there.
    if (!FileExists(backup)) return;
    if (LoadFrom(backup)) {
        Log::Warning("Settings read from the backup " + backup);
        Changed();  // puts a whole settings file back in place
    }
}

// Fills _values only when the whole file parses, and leaves them untouched otherwise. False means
// missing, which is silent, or damaged, which is logged after trying to keep the file aside.
bool PrefsStore::LoadFrom(const std::string& path) {
    ReadResult read = ReadFile(path);
    if (read.missing()) return false;
    std::string problem;
    if (read.ok()) {
        json parsed = json::parse(read.bytes, nullptr, false);
        if (parsed.is_discarded()) {
            problem = "not valid JSON";
        } else if (!parsed.is_object()) {
            problem = "not a JSON object";
        } else {
            decltype(_values) values;
            for (auto& [key, value] : parsed.items()) {
                // A number keeps the type it has in the file, 1 as int and 1.0 as float. One that
                // does not fit, such as 3000000000 or 1e300, falls through to RawJson, as do
                // booleans, null, arrays and objects: the getters treat it as unset, but the next
                // write puts it back.
                if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                    value <= std::numeric_limits<int>::max()) {
                    values[key] = value.get<int>();
                } else if (value.is_number_float() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max()) {
                    values[key] = static_cast<float>(value.get<double>());
                } else if (value.is_string()) {
                    values[key] = value.get<std::string>();
                } else {
                    values[key] = RawJson {value.dump()};
                }
            }
            _values = std::move(values);
            return true;
        }
    } else {
        problem = read.error;
    }

    // Never replace unreadable settings with defaults over the same bytes.
    KeepAsideResult kept = KeepAside(path);
    if (kept) {
        Log::Error("Settings file " + path + " is damaged (" + problem + "); kept aside as " + kept.keptPath);
    } else {
        Log::Error("Settings file " + path + " is damaged (" + problem + ") and cannot be kept aside (" + kept.error +
                   "); settings will not be saved over it");
        // Blocks writing until Reopen, even if the backup then loads: the damaged bytes are still
        // at _path.
        _writeBlocked = true;
    }
    return false;
}

void PrefsStore::Changed() { ++_version; }

bool PrefsStore::WriteNow() {
    if (_writeBlocked) {
        // Logged once per version, so repeated calls without a change in between stay quiet.
        if (_failedVersion != _version) Log::Error("Settings not saved: " + _path + " is damaged and left as it is");
        _failedVersion = _version;
        return false;
    }
    json out = json::object();
    for (const auto& [key, value] : _values) {
        if (auto* i = std::get_if<int>(&value)) out[key] = *i;
        else if (auto* f = std::get_if<float>(&value)) out[key] = FloatForFile(*f);
        else if (auto* s = std::get_if<std::string>(&value)) out[key] = *s;
        else out[key] = json::parse(std::get<RawJson>(value).text);
    }
    // Bytes that are not UTF-8 cannot be JSON text; they are written as U+FFFD rather than lost whole.
    std::string text = out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    FileResult written = WriteFileAtomic(_path, text);
    if (!written) {
        if (_failedVersion != _version) Log::Error("Cannot save settings: " + written.error);
        // Makes the flush skip this version. For example, if version 5 fails, later frames leave
        // it alone until a setter moves _version to 6.
        _failedVersion = _version;
        return false;
    }
    _savedVersion = _version;
    return true;
}

void PrefsStore::RunPhase(FramePhase phase) {
    // A failed write is tried again after the next change (or an explicit Save), not every frame.
    if (phase == FramePhase::SettingsFlush && _loaded && _version != _savedVersion && _version != _failedVersion) {
        WriteNow();
    }
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    // A stored float or string is not converted: 1.5 read as an int gives the default.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);  // "volume": 1 in a hand-edited file
    return defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return std::string(defaultValue);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return _values.find(key) != _values.end();
}

void PrefsStore::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    // try_emplace stores the value if the key is new and otherwise leaves the old one for the
    // comparison below. An equal value returns without raising _version, so setting the same thing
    // each frame causes no writes.
    auto [it, added] = _values.try_emplace(std::string(key), value);
    if (!added) {
        // Compares type as well as value: int 1 over a stored float 1.0 counts as a change and
        // replaces it.
        if (it->second == Value(value)) return;
        it->second = value;
    }
    Changed();
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // JSON has no form for infinity or NaN, so the value is refused and the old setting stays.
    if (!std::isfinite(value)) {
        Log::Error("Cannot store a number that is not finite in setting " + std::string(key));
        return;
    }
    EnsureLoaded();
    auto [it, added] = _values.try_emplace(std::string(key), value);
    if (!added) {
        if (it->second == Value(value)) return;
        it->second = value;
    }
    Changed();
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    EnsureLoaded();
    auto [it, added] = _values.try_emplace(std::string(key), std::string(value));
    if (!added) {
        // Compared in place first, so an equal text costs no change; a value of another type is
        // replaced.
        if (auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
        it->second = std::string(value);
    }
    Changed();
}

void PrefsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = _values.find(key);
    if (it == _values.end()) return;
    _values.erase(it);
    Changed();
}

void PrefsStore::DeleteAll() {
    EnsureLoaded();
    if (_values.empty()) return;
    _values.clear();
    Changed();
}

bool PrefsStore::Save() {
    // Ignores _failedVersion, so an explicit Save tries again at once what the flush has set
    // aside.
    if (!_loaded || _version == _savedVersion) return true;
    return WriteNow();
}

void PrefsStore::Reopen() {
    // Comes first because the values are dropped next. Clearing _loaded makes the following access
    // work out the path and read the file again, and all three versions restart equal, so nothing
    // counts as unsaved.
    Save();
    _values.clear();
    _path.clear();
    _loaded = false;
    _writeBlocked = false;
    _version = _savedVersion = _failedVersion = 0;
}

// --- Prefs ----------------------------------------------------------------------------------------

PrefsStore& Prefs::Store() { return Engine::Current().GetSystem<PrefsStore>(); }

int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
// True also when there was nothing to write, so false means changes are still unsaved.
bool Prefs::Save() { return Store().Save(); }

} // namespace engine
