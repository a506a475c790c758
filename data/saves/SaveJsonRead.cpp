// Reading the save records from JSON, leniently: whatever a file or a server holds, the reader
// ends with a whole record and never throws.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/saves/RecordTraits.h"
#include "data/saves/SaveJson.h"
#include "data/saves/SaveRecordList.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The save tree is a few levels deep; anything far deeper is not a profile, and refusing it
// keeps the recursive JSON writer safe when an unknown record is written back.
constexpr int kMaxNesting = 128;
constexpr int kLoggedWarnings = 10;

// Builds the parsed tree as the library's own parse does, but refuses a text nested deeper than
// kMaxNesting as it goes: the depth costs a counter per bracket instead of a pass of its own over
// the whole text before the parse.
class BoundedDomBuilder {
public:
    explicit BoundedDomBuilder(Json& root) : _dom(root, /*allow_exceptions=*/true) {}

    bool tooDeep = false;

    bool null() { return _dom.null(); }
    bool boolean(bool value) { return _dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return _dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return _dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) { return _dom.number_float(value, text); }
    bool string(Json::string_t& value) { return _dom.string(value); }
    bool binary(Json::binary_t& value) { return _dom.binary(value); }
    bool start_object(std::size_t size) { return Deeper() && _dom.start_object(size); }
    bool key(Json::string_t& value) { return _dom.key(value); }
    bool end_object() {
        --_depth;
        return _dom.end_object();
    }
    bool start_array(std::size_t size) { return Deeper() && _dom.start_array(size); }
    bool end_array() {
        --_depth;
        return _dom.end_array();
    }
    template <class Exception> bool parse_error(std::size_t at, const std::string& token, const Exception& ex) {
        return _dom.parse_error(at, token, ex);
    }

private:
    bool Deeper() {
        if (++_depth <= kMaxNesting) return true;
        tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _dom;
    int _depth = 0;
};

class Reader {
public:
    ~Reader() {
        if (warnings > kLoggedWarnings) {
            engine::Log::Warning("Save record: " + std::to_string(warnings - kLoggedWarnings) +
                                 " more values were of the wrong type and kept their defaults");
        }
    }

    int warnings = 0;
    int wrongTypes = 0;   // the part of the warnings that were values of the wrong type

    template <SaveRecord R> void Record(const Json& json, R& record) {
        if (!json.is_object()) {
            Warn("is not an object; the default is kept");
            return;
        }
        if constexpr (ClassedSaveRecord<R>) {
            auto cls = json.find("Class");
            if (cls != json.end() && cls->is_string() && !R::IsKnownClass(cls->template get_ref<const std::string&>())) {
                // Kept whole, and the fields read from the kept text, so a second load of what
                // this one writes gives the same record.
                std::string kept = json.dump(-1, ' ', false, Json::error_handler_t::replace);
                Json normal = Json::parse(kept, nullptr, false);
                Fields(normal, record);
                record.UnknownClassJson = std::move(kept);
                return;
            }
        }
        Fields(json, record);
    }

private:
    struct PathPart {
        const char* key;   // null for an array index
        size_t index;
    };

    template <class R> void Fields(const Json& json, R& record) {
        // The game and its server write the keys in field order: each key is looked for first
        // just after the one before, so a record reads in one pass over its keys instead of a
        // search of the object per field. (An object's keys are distinct once parsed.)
        auto next = json.begin();
        auto visit = [&](const char* key, auto& field) {
            auto found = next != json.end() && next.key() == key ? next : json.find(key);
            if (found == json.end()) return;
            next = std::next(found);
            if (found->is_null()) return;
            _path.push_back({key, 0});
            Value(*found, field);
            _path.pop_back();
        };
        R::VisitFields(record, visit);
    }

    // `json` is never null here: null keeps the default.
    template <class T> void Value(const Json& json, T& out) {
        using namespace recordtraits;
        if constexpr (std::is_same_v<T, std::string>) {
            if (json.is_string()) out = json.get_ref<const std::string&>();
            else Warn("is not a text; the default is kept");
        } else if constexpr (std::is_same_v<T, bool>) {
            if (json.is_boolean()) out = json.get<bool>();
            else Warn("is not true or false; the default is kept");
        } else if constexpr (std::is_same_v<T, int>) {
            ReadInt(json, out);
        } else if constexpr (std::is_same_v<T, float>) {
            ReadFloat(json, out);
        } else if constexpr (std::is_same_v<T, StringMap>) {
            if (!json.is_object()) {
                Warn("is not an object; the default is kept");
                return;
            }
            out.clear();
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (it.value().is_string()) {
                    out.emplace_back(it.key(), it.value().template get<std::string>());
                } else {
                    if (!it.value().is_null()) Warn("holds a value that is not a text; an empty text is kept");
                    out.emplace_back(it.key(), std::string());
                }
            }
        } else if constexpr (kIsOptional<T>) {
            typename T::value_type value{};
            if (!json.is_object()) {
                Warn("is not an object; the default is kept");
                return;
            }
            Value(json, value);
            out = std::move(value);
        } else if constexpr (kIsVector<T>) {
            if (!json.is_array()) {
                Warn("is not an array; the default is kept");
                return;
            }
            out.clear();
            out.reserve(json.size());
            for (size_t i = 0; i < json.size(); ++i) {
                // A bad element keeps its place (as a default) so indexed arrays stay aligned.
                typename T::value_type element{};
                if (!json[i].is_null()) {
                    _path.push_back({nullptr, i});
                    Value(json[i], element);
                    _path.pop_back();
                }
                out.push_back(std::move(element));
            }
        } else {
            static_assert(SaveRecord<T>, "not a save record field type");
            Record(json, out);
        }
    }

    void ReadInt(const Json& json, int& out) {
        constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (json.is_number_unsigned()) {
            uint64_t v = json.get<uint64_t>();
            if (v > static_cast<uint64_t>(hi)) Warn("is beyond a 32-bit integer; clamped", false);
            out = v > static_cast<uint64_t>(hi) ? static_cast<int>(hi) : static_cast<int>(v);
        } else if (json.is_number_integer()) {
            int64_t v = json.get<int64_t>();
            if (v < lo || v > hi) Warn("is beyond a 32-bit integer; clamped", false);
            out = static_cast<int>(std::clamp(v, lo, hi));
        } else if (json.is_number_float()) {
            double v = std::trunc(json.get<double>());
            if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi))) {
                Warn("is beyond a 32-bit integer; clamped", false);
                out = v > 0 ? static_cast<int>(hi) : static_cast<int>(lo);
            } else {
                out = static_cast<int>(v);
            }
        } else {
            Warn("is not a number; the default is kept");
        }
    }

    void ReadFloat(const Json& json, float& out) {
        if (!json.is_number()) {
            Warn("is not a number; the default is kept");
            return;
        }
        constexpr double max = std::numeric_limits<float>::max();
        double v = json.get<double>();
        if (!(std::abs(v) <= max)) {
            Warn("is beyond a float; clamped", false);
            v = v > 0 ? max : -max;
        }
        out = static_cast<float>(v);
    }

    // `wrongType` false: a value of the right kind that had to be clamped.
    void Warn(std::string_view problem, bool wrongType = true) {
        if (wrongType) ++wrongTypes;
        if (++warnings > kLoggedWarnings) return;
        std::string path;
        for (const PathPart& part : _path) {
            if (part.key) {
                if (!path.empty()) path += '.';
                path += part.key;
            } else {
                path += '[' + std::to_string(part.index) + ']';
            }
        }
        engine::Log::Warning("Save record: " + (path.empty() ? std::string("the record") : path) + " " +
                             std::string(problem));
    }

    std::vector<PathPart> _path;
};

// Gives every absent nested record a record of defaults, all the way down: what a file holds for
// "nothing" is such a record, so a file read and the file it saves to read back alike.
struct FillAbsentRecords {
    template <class T> void Value(T& value) {
        using namespace recordtraits;
        if constexpr (kIsOptional<T>) {
            if (!value) value.emplace();
            Value(*value);
        } else if constexpr (kIsVector<T>) {
            if constexpr (SaveRecord<typename T::value_type>) {
                for (auto& element : value) Value(element);
            }
        } else if constexpr (SaveRecord<T>) {
            auto visit = [&](const char*, auto& field) { Value(field); };
            T::VisitFields(value, visit);
        }
    }
};

} // namespace

template <class T> RecordReadResult<T> ReadRecordJson(std::string_view text, JsonForm form) {
    RecordReadResult<T> result;
    // JSON text never holds a NUL byte (the parser would stop at it and accept what came before).
    if (text.find('\0') != std::string_view::npos) {
        result.error = "The text holds a NUL byte";
        return result;
    }
    Json json;
    try {
        BoundedDomBuilder builder(json);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
            result.error = builder.tooDeep ? "The JSON is nested too deeply" : "Not JSON";
            return result;
        }
    } catch (const std::exception& e) {
        result.error = std::string("Not JSON: ") + e.what();
        return result;
    }
    if (!json.is_object()) {
        result.error = "The JSON is not an object";
        return result;
    }
    Reader reader;
    reader.Record(json, result.record);
    if (form == JsonForm::File) FillAbsentRecords().Value(result.record);
    result.warnings = reader.warnings;
    result.wrongTypes = reader.wrongTypes;
    result.success = true;
    return result;
}

std::vector<ServerMiningInfo> ReadMiningInfos(std::string_view text) {
    std::vector<ServerMiningInfo> infos;
    if (text.empty()) return infos;
    // Split at bars outside JSON strings: an id may hold a bar.
    size_t start = 0;
    bool inString = false, escaped = false;
    auto take = [&](size_t end) {
        auto read = ReadRecordJson<ServerMiningInfo>(text.substr(start, end - start));
        if (read.success) infos.push_back(std::move(read.record));
        else engine::Log::Warning("Skipping a mining info that does not read: " + read.error);
        start = end + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '|') {
            take(i);
        }
    }
    take(text.size());
    return infos;
}

#define GAME_SAVE_RECORD(T) template RecordReadResult<T> ReadRecordJson<T>(std::string_view, JsonForm);
GAME_SAVE_RECORDS
#undef GAME_SAVE_RECORD

} // namespace game
