// Writing the save records as JSON: the profile file's pretty form and the server's compact form.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/saves/RecordTraits.h"
#include "data/saves/SaveJson.h"
#include "data/saves/SaveRecordList.h"
#include "engine/platform/Log.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// The JSON number for a float: the shortest decimal that reads back to the same 32-bit value, so
// files say 0.1 rather than 0.10000000149011612. Non-finite values cannot be written in JSON
// (they would come back as null, then 0): they are clamped and reported.
double FloatForJson(float value) {
    if (!std::isfinite(value)) {
        engine::Log::Warning("Save record: a non-finite float was written as a finite value");
        if (std::isnan(value)) return 0.0;
        return value > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    std::from_chars(text, written.ptr, shortest);
    if (std::bit_cast<uint32_t>(static_cast<float>(shortest)) == std::bit_cast<uint32_t>(value)) return shortest;
    return static_cast<double>(value);   // exact; longer, but always reads back
}

class Writer {
public:
    explicit Writer(JsonForm form) : _form(form) {}

    template <class T> Json Value(const T& value) {
        using namespace recordtraits;
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> || std::is_same_v<T, int>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, float>) {
            return Json(FloatForJson(value));
        } else if constexpr (std::is_same_v<T, StringMap>) {
            Json object = Json::object();
            for (const auto& [key, text] : value) object[key] = text;
            return object;
        } else if constexpr (kIsOptional<T>) {
            if (value) return Value(*value);
            // The file never holds null: "nothing" is a record of defaults there.
            if (_form == JsonForm::File) return Value(typename T::value_type{});
            return Json(nullptr);
        } else if constexpr (kIsVector<T>) {
            Json array = Json::array();
            for (const auto& element : value) array.push_back(Value(element));
            return array;
        } else {
            static_assert(SaveRecord<T>, "not a save record field type");
            return Record(value);
        }
    }

    template <SaveRecord R> Json Record(const R& record) {
        if constexpr (ClassedSaveRecord<R>) {
            if (!record.UnknownClassJson.empty()) {
                Json kept = Json::parse(record.UnknownClassJson, nullptr, false);
                if (kept.is_object()) return kept;
            }
        }
        Json object = Json::object();
        auto visit = [&](const char* key, const auto& field) { object[key] = Value(field); };
        R::VisitFields(record, visit);
        return object;
    }

private:
    JsonForm _form;
};

// Invalid UTF-8 in a text (a name cut mid-character) is replaced rather than failing the save.
std::string Dump(const Json& json, int indent) { return json.dump(indent, ' ', false, Json::error_handler_t::replace); }

// The file form written straight to text, without building a JSON tree first: the profile is
// saved after nearly every change, and the tree costs several times the text. The bytes are those
// the tree's own dump gives (pretty with an indent of 4, or compact), which the save tests pin;
// the rare values whose spelling the JSON library owns (floats, texts that need escaping or hold
// non-ASCII bytes, records kept as read) are spelt by it.
class FileTextWriter {
public:
    explicit FileTextWriter(int indent, size_t reserve = 0) : _indent(indent) { _out.reserve(reserve); }

    std::string Take() { return std::move(_out); }

    template <SaveRecord R> void Record(const R& record) {
        if constexpr (ClassedSaveRecord<R>) {
            if (!record.UnknownClassJson.empty()) {
                Json kept = Json::parse(record.UnknownClassJson, nullptr, false);
                if (kept.is_object()) {
                    Nested(kept);
                    return;
                }
            }
        }
        bool first = true;
        auto visit = [&](const char* key, const auto& field) {
            Separator(first, '{');
            Text(key);
            _out += _indent >= 0 ? ": " : ":";
            Value(field);
        };
        R::VisitFields(record, visit);
        Close(first, '{', '}');
    }

private:
    template <class T> void Value(const T& value) {
        using namespace recordtraits;
        if constexpr (std::is_same_v<T, std::string>) {
            Text(value);
        } else if constexpr (std::is_same_v<T, bool>) {
            _out += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int>) {
            char digits[16];
            auto written = std::to_chars(digits, digits + sizeof digits, value);
            _out.append(digits, written.ptr);
        } else if constexpr (std::is_same_v<T, float>) {
            _out += Json(FloatForJson(value)).dump();
        } else if constexpr (std::is_same_v<T, StringMap>) {
            bool first = true;
            for (const auto& [key, text] : value) {
                Separator(first, '{');
                Text(key);
                _out += _indent >= 0 ? ": " : ":";
                Text(text);
            }
            Close(first, '{', '}');
        } else if constexpr (kIsOptional<T>) {
            // The file never holds null: "nothing" is a record of defaults there.
            if (value) Value(*value);
            else Value(typename T::value_type{});
        } else if constexpr (kIsVector<T>) {
            bool first = true;
            for (const auto& element : value) {
                Separator(first, '[');
                Value(element);
            }
            Close(first, '[', ']');
        } else {
            static_assert(SaveRecord<T>, "not a save record field type");
            Record(value);
        }
    }

    // Before a member or element: the opening bracket for the first, a comma for the others,
    // then the line break and indentation of the pretty form.
    void Separator(bool& first, char open) {
        if (first) {
            _out += open;
            ++_depth;
            first = false;
        } else {
            _out += ',';
        }
        NewLine();
    }
    // After the last member or element; an empty object or array closes on its own line.
    void Close(bool first, char open, char close) {
        if (first) {
            _out += open;
            _out += close;
            return;
        }
        --_depth;
        NewLine();
        _out += close;
    }
    void NewLine() {
        if (_indent < 0) return;
        _out += '\n';
        _out.append(static_cast<size_t>(_depth * _indent), ' ');
    }

    void Text(std::string_view text) {
        for (unsigned char c : text) {
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) {
                _out += Dump(Json(std::string(text)), -1);
                return;
            }
        }
        _out += '"';
        _out += text;
        _out += '"';
    }

    // A value kept as read, spelt by the library and indented to where it stands.
    void Nested(const Json& json) {
        const std::string text = Dump(json, _indent);
        if (_indent < 0) {
            _out += text;
            return;
        }
        // Line breaks in the dump are structural only: those inside texts are escaped.
        const std::string pad(static_cast<size_t>(_depth * _indent), ' ');
        for (char c : text) {
            _out += c;
            if (c == '\n') _out += pad;
        }
    }

    int _indent;
    int _depth = 0;
    std::string _out;
};

} // namespace

template <class T> std::string WriteRecordJson(const T& record, JsonForm form) {
    if (form == JsonForm::File) {
        // A profile is written again and again at about the same length: room for the last
        // length and a little more up front spares the copies of a text that grows as it goes.
        static thread_local size_t lastLength = 0;
        FileTextWriter writer(4, lastLength + lastLength / 16);
        writer.Record(record);
        std::string text = writer.Take();
        lastLength = text.size();
        return text;
    }
    Json json = Writer(form).Record(record);
    return Dump(json, -1);
}

std::string WriteMiningInfos(const std::vector<ServerMiningInfo>& infos) {
    std::string text;
    for (size_t i = 0; i < infos.size(); ++i) {
        if (i > 0) text += '|';
        FileTextWriter writer(-1);
        writer.Record(infos[i]);
        text += writer.Take();
    }
    return text;
}

#define GAME_SAVE_RECORD(T) template std::string WriteRecordJson<T>(const T&, JsonForm);
GAME_SAVE_RECORDS
#undef GAME_SAVE_RECORD

} // namespace game
