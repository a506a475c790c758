#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/saves/SaveJson.h"
#include "engine/platform/Log.h"

namespace game {

// JSON for a top-level array of save records, in the wrapper form {"Items": [...]}: each item
// is written and read as the record it is (every field, in field order; missing keys keep their
// defaults).
class JsonHelper {
public:
    // The wrapper's items; none (logged) when the text is not such a wrapper. An item that is not
    // a record is skipped with an error.
    template <class T>
    static std::vector<T> FromJson(std::string_view json) {
        std::vector<T> items;
        std::optional<std::vector<std::string>> texts = ItemTexts(json);
        if (!texts) return items;
        for (size_t i = 0; i < texts->size(); ++i) {
            RecordReadResult<T> read = ReadRecordJson<T>((*texts)[i], JsonForm::File);
            if (!read.success) {
                engine::Log::Error("Skipping item " + std::to_string(i) + " of a JSON list: " + read.error);
                continue;
            }
            items.push_back(std::move(read.record));
        }
        return items;
    }
    // Compact {"Items": [...]}, or indented when prettyPrint.
    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
        std::vector<std::string> texts;
        texts.reserve(array.size());
        for (const T& item : array) texts.push_back(WriteRecordJson(item, JsonForm::File));
        return Wrap(texts, prettyPrint);
    }

private:
    // Each item of the wrapper as JSON text.
    static std::optional<std::vector<std::string>> ItemTexts(std::string_view json);
    static std::string Wrap(const std::vector<std::string>& itemTexts, bool prettyPrint);
};

} // namespace game
