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

} // namespace

template <class T> std::string WriteRecordJson(const T& record, JsonForm form) {
    Json json = Writer(form).Record(record);
    return Dump(json, form == JsonForm::File ? 4 : -1);
}

std::string WriteMiningInfos(const std::vector<ServerMiningInfo>& infos) {
    std::string text;
    Writer writer(JsonForm::File);
    for (size_t i = 0; i < infos.size(); ++i) {
        if (i > 0) text += '|';
        text += Dump(writer.Record(infos[i]), -1);
    }
    return text;
}

#define GAME_SAVE_RECORD(T) template std::string WriteRecordJson<T>(const T&, JsonForm);
GAME_SAVE_RECORDS
#undef GAME_SAVE_RECORD

} // namespace game
