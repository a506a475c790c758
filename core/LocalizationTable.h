#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/platform/Application.h"

namespace game {

// The columns of the localisation table; the values are the column indexes.
enum class LocalizationFields {
    Comment = 0,
    ID = 1,
    English = 2,
    Russian = 3,
    Turkish = 4,
    German = 5,
    Italiano = 6,
    French = 7,
    Spanish = 8,
    Brazilian_Portuguese = 9,
    Korean = 10,
    Japanese = 11,
    Vietnamese = 12,
    Chinese = 13,
    ChineseTr = 14,
    Count = 15,
};

// The language a column feeds: English for English and every column that is not a language.
engine::SystemLanguage LanguageOfColumn(LocalizationFields column);
// The column of a language; English's for a language the table has no column for.
LocalizationFields ColumnOfLanguage(engine::SystemLanguage language);

// The texts of one language.
struct LanguageTexts {
    std::unordered_map<std::string, std::string> texts;  // by text id
    int notEmptyTextsCount = 0;  // non-empty texts stored, a repeated id counted again

    int CountTexts() const { return notEmptyTextsCount; }
    friend bool operator==(const LanguageTexts&, const LanguageTexts&) = default;
};

// The parsed localisation table: a header line, then one row per text id with a translator's
// comment, the id and up to thirteen language columns.
//
// Lines end at CR LF, where a lone LF or CR stays inside the line (a cell of a sheet export may
// hold one); a file without any CR LF has its lines end at LF instead, so a table saved by an
// editor with plain line ends reads the same. Cells follow Converter::SplitByCells; in a text
// the two characters backslash and "n" become a line break and nothing else changes. An id loses
// one trailing CR and the white space around it; rows with fewer than two cells or an empty id
// are skipped; a later row with the same id wins.
struct LocalizationTable {
    std::vector<std::pair<engine::SystemLanguage, LanguageTexts>> languages;  // in the order first met
    std::unordered_map<std::string, std::string> comments;  // by the raw id text of a row

    // The texts of `language`, or null when the table has no column of it.
    const LanguageTexts* Find(engine::SystemLanguage language) const;

    static LocalizationTable Parse(std::string_view text);
    static std::vector<std::string> SplitLines(std::string_view text);

    friend bool operator==(const LocalizationTable&, const LocalizationTable&) = default;
};

} // namespace game
