/*
 * Turns the text of the localisation table into one map of texts per language, plus the
 * translators' comments. Parse splits the text into lines and each line after the header into
 * cells, then files each language cell under the language of its column. That mapping rests on
 * kColumnLanguages, whose order must follow LocalizationFields.
 */
#include "core/LocalizationTable.h"

#include <algorithm>
#include <iterator>

#include "core/Converter.h"

namespace game {
namespace {

using engine::SystemLanguage;

// Languages of the columns English .. ChineseTr.
constexpr SystemLanguage kColumnLanguages[] = {
    SystemLanguage::English,  SystemLanguage::Russian,   SystemLanguage::Turkish,
    SystemLanguage::German,   SystemLanguage::Italian,   SystemLanguage::French,
    SystemLanguage::Spanish,  SystemLanguage::Portuguese, SystemLanguage::Korean,
    SystemLanguage::Japanese, SystemLanguage::Vietnamese, SystemLanguage::ChineseSimplified,
    SystemLanguage::ChineseTraditional,
};
constexpr int kFirstLanguageColumn = static_cast<int>(LocalizationFields::English);
constexpr int kColumnCount = static_cast<int>(LocalizationFields::Count);
// 15 columns less the 2 before English leave 13 languages. The build stops when the sizes differ,
// but a wrong order would pass.
static_assert(std::size(kColumnLanguages) == kColumnCount - kFirstLanguageColumn);

// A backslash before anything but an n, or at the very end, is kept. Backslashes do not escape
// each other: two before an n give one backslash and a line break.
std::string WithLineBreaks(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

std::string_view TrimmedId(std::string_view cell) {
    if (!cell.empty() && cell.back() == '\r') cell.remove_suffix(1);
    constexpr std::string_view kBlanks = " \t\r\n\v\f";
    size_t first = cell.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = cell.find_last_not_of(kBlanks);
    return cell.substr(first, last - first + 1);
}

// Adds an empty entry on first use. The reference holds only until the next call, as a new entry
// can move the vector's elements.
LanguageTexts& TextsOf(LocalizationTable& table, SystemLanguage language) {
    for (auto& [lang, texts] : table.languages) {
        if (lang == language) return texts;
    }
    return table.languages.emplace_back(language, LanguageTexts{}).second;
}

} // namespace

SystemLanguage LanguageOfColumn(LocalizationFields column) {
    // Korean is 8, so its place is 8 - 2 = 6; ID gives -1 and Comment -2, which fall back to
    // English.
    const int index = static_cast<int>(column) - kFirstLanguageColumn;
    if (index < 0 || index >= static_cast<int>(std::size(kColumnLanguages))) return SystemLanguage::English;
    return kColumnLanguages[index];
}

LocalizationFields ColumnOfLanguage(SystemLanguage language) {
    for (size_t i = 0; i < std::size(kColumnLanguages); ++i) {
        if (kColumnLanguages[i] == language) return static_cast<LocalizationFields>(kFirstLanguageColumn + static_cast<int>(i));
    }
    return LocalizationFields::English;
}

const LanguageTexts* LocalizationTable::Find(SystemLanguage language) const {
    for (const auto& [lang, texts] : languages) {
        if (lang == language) return &texts;
    }
    return nullptr;
}

std::vector<std::string> LocalizationTable::SplitLines(std::string_view text) {
    if (text.find("\r\n") != std::string_view::npos) return Converter::SplitByLines(text);
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Adds a last line that has no line end; a text ending in LF gets no empty line after it.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

LocalizationTable LocalizationTable::Parse(std::string_view text) {
    LocalizationTable table;
    const std::vector<std::string> lines = SplitLines(text);
    for (size_t l = 1; l < lines.size(); ++l) {
        const std::string_view line = lines[l];

        // The comment, keyed by the raw id text: the line split at its first two commas, quotes
        // and all.
        if (size_t comma = line.find(','); comma != std::string_view::npos) {
            // In "note,menu_play,Play" the commas are at 4 and 14, so the id has 14 - 4 - 1 = 9
            // characters. This runs before the checks below, so a row they skip still leaves its
            // comment.
            size_t next = line.find(',', comma + 1);
            std::string_view rawId = line.substr(comma + 1, next == std::string_view::npos ? std::string_view::npos : next - comma - 1);
            table.comments[std::string(rawId)] = std::string(line.substr(0, comma));
        }

        const std::vector<std::string> cells = Converter::SplitByCells(line);
        if (cells.size() < 2) continue;
        const std::string id(TrimmedId(cells[static_cast<size_t>(LocalizationFields::ID)]));
        if (id.empty()) continue;
        // A row of 4 cells fills only English and Russian and adds nothing for later columns,
        // whereas an empty cell stores an empty text. Cells past the fifteenth are ignored.
        const size_t columns = std::min(cells.size(), static_cast<size_t>(kColumnCount));
        for (size_t c = kFirstLanguageColumn; c < columns; ++c) {
            LanguageTexts& texts = TextsOf(table, LanguageOfColumn(static_cast<LocalizationFields>(c)));
            std::string value = WithLineBreaks(cells[c]);
            // Counted before the next line moves the value away.
            if (!value.empty()) ++texts.notEmptyTextsCount;
            texts.texts[id] = std::move(value);
        }
    }
    return table;
}

} // namespace game
