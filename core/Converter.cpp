/*
 * Stateless conversions built on a few file-local helpers: SplitValues cuts text at a delimiter,
 * VectorParts removes brackets before that cut, and JsonText turns a JSON value into plain text.
 * The helpers hand out views into the caller's text, so the public methods copy or parse those
 * pieces before they return. Parsers that can fail leave through Fail and do not touch `error` on
 * success. Comma-separated text is read in separate steps: lines, then cells, then UnescapeCsvCell
 * on a cell, because SplitByCells leaves the escapes in place.
 */
#include "core/Converter.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/text/Hash.h"
#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"

namespace game {
namespace {

// T cannot be deduced from the arguments, so each call names the type its method returns. A null
// `error` only drops the reason; the result is the same empty optional.
template <class T> std::optional<T> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

// Keeps empty pieces, so n delimiters always give n + 1 parts: "a;;b" gives "a", "", "b", and an
// empty text gives one empty part. Callers rely on this when they read parts[0] without a check.
// The parts are views and live no longer than `text`.
std::vector<std::string_view> SplitValues(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        // After a delimiter at the very end, `start` equals the text's size; the next find fails
        // and substr still gives a valid empty last part.
        start = at + 1;
    }
}

std::string_view TrimBlanks(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The vector's components: the text inside its brackets, split at commas. Writers always put round
// brackets around it; a text without them keeps all its characters instead of losing a digit at
// each end.
std::optional<std::vector<std::string_view>> VectorParts(std::string_view text, std::string* error) {
    std::string_view inner = TrimBlanks(text);
    // Each end is judged on its own and the kinds need not match, so "(1, 2]" and "1, 2)" both
    // give the parts of "1, 2".
    bool opened = !inner.empty() && (inner.front() == '(' || inner.front() == '[');
    bool closed = !inner.empty() && (inner.back() == ')' || inner.back() == ']');
    if (opened) inner.remove_prefix(1);
    if (closed && !inner.empty()) inner.remove_suffix(1);
    // "()" and a text of blanks stop here. "(,)" passes and gives two empty parts, which are left
    // to the caller to judge.
    if (TrimBlanks(inner).empty()) return Fail<std::vector<std::string_view>>(error, "no components in \"" + std::string(text) + "\"");
    return SplitValues(inner, ',');
}

// Strings come out without quotes and booleans with a capital letter, unlike their JSON spelling.
// Arrays and objects fall to the default branch and become compact JSON text.
std::string JsonText(const nlohmann::ordered_json& value) {
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
        return {};
    case nlohmann::ordered_json::value_t::string:
        return value.get<std::string>();
    case nlohmann::ordered_json::value_t::boolean:
        return value.get<bool>() ? "True" : "False";
    case nlohmann::ordered_json::value_t::number_integer:
        return engine::FormatInt(value.get<int64_t>());
    // The JSON parser stores whole numbers without a minus sign as unsigned, so this is their
    // usual branch. Reading them as int64_t would turn values above its maximum negative.
    case nlohmann::ordered_json::value_t::number_unsigned:
        return std::to_string(value.get<uint64_t>());
    case nlohmann::ordered_json::value_t::number_float:
        return engine::FormatDouble(value.get<double>());
    default:
        return value.dump();
    }
}

} // namespace

// --- comma-separated texts ---------------------------------------------------------------

std::vector<std::string> Converter::SplitByLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) break;
        // Empty lines between two ends are kept: "a", CR LF, CR LF, "b" gives "a", "", "b".
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> Converter::SplitByCells(std::string_view line) {
    std::vector<std::string> cells;
    std::string_view rest = line;
    // Each turn removes at least one character from `rest`, so the loop ends. An empty line gives
    // no cells, while ",a" gives an empty cell and then "a".
    while (!rest.empty()) {
        if (rest.front() == '"') {
            // The search starts after the opening quote, so a cell whose text begins with a comma
            // is not closed by its own opening quote.
            size_t close = rest.find("\",", 1);
            if (close == std::string_view::npos) {
                // No quote-comma pair: the cell runs to the end, whose last character counts as the
                // closing quote whatever it is.
                cells.emplace_back(rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string_view());
                rest = {};
            } else {
                // For "a,b",c with the quotes as written, `close` is 4: three characters from
                // position 1 give a,b and removing close + 2 = 6 characters leaves c.
                cells.emplace_back(rest.substr(1, close - 1));
                rest.remove_prefix(close + 2);
            }
        } else {
            size_t comma = rest.find(',');
            if (comma == std::string_view::npos) {
                cells.emplace_back(rest);
                rest = {};
            } else {
                cells.emplace_back(rest.substr(0, comma));
                rest.remove_prefix(comma + 1);
            }
        }
    }
    return cells;
}

std::string Converter::UnescapeCsvCell(std::string_view cell) {
    std::string quotes;
    quotes.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        quotes += cell[i];
        // Writes one quote for a pair and steps over the second, so three quotes in a row become
        // two, and four also become two.
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
    }
    std::string out;
    out.reserve(quotes.size());
    for (size_t i = 0; i < quotes.size(); ++i) {
        // Drops only the backslash; the comma is added on the next turn. A backslash before
        // anything else stays, so two backslashes and a comma become one backslash and a comma.
        if (quotes[i] == '\\' && i + 1 < quotes.size() && quotes[i + 1] == ',') continue;
        out += quotes[i];
    }
    return out;
}

// --- key/value lines ---------------------------------------------------------------------

std::optional<Converter::KeyValues> Converter::SplitKeyValuesFromLine(std::string_view line, char elementDelimiter,
                                                                      char keyValueDelimiter, std::string* error) {
    KeyValues result;
    // Needed because SplitValues gives one empty part for an empty line, which would fail below as
    // an element without a delimiter.
    if (line.empty()) return result;
    for (std::string_view element : SplitValues(line, elementDelimiter)) {
        std::vector<std::string_view> parts = SplitValues(element, keyValueDelimiter);
        if (parts.size() < 2) {
            return Fail<KeyValues>(error, "element \"" + std::string(element) + "\" of \"" + std::string(line) +
                                              "\" has no '" + keyValueDelimiter + "'");
        }
        std::string key(parts[0]);
        auto same = [&key](const auto& kv) { return kv.first == key; };
        // A linear search keeps the pairs in line order without a second container; its cost grows
        // with the square of the number of keys, which suits short lines.
        if (std::any_of(result.begin(), result.end(), same)) {
            return Fail<KeyValues>(error, "key \"" + key + "\" repeats in \"" + std::string(line) + "\"");
        }
        // Only the part right after the key is kept: with ':' as the delimiter, "a:b:c" stores "b"
        // under "a". The key is moved last because `same` and the error text still refer to it
        // above.
        result.emplace_back(std::move(key), std::string(parts[1]));
    }
    return result;
}

std::optional<Converter::KeyParameters> Converter::SplitKeyValuesFromLineUnlimParameters(std::string_view line,
                                                                                         char elementDelimiter,
                                                                                         char keyValueDelimiter,
                                                                                         std::string* error) {
    KeyParameters result;
    // Without this an empty line would give one entry with an empty key and no values.
    if (line.empty()) return result;
    for (std::string_view element : SplitValues(line, elementDelimiter)) {
        std::vector<std::string_view> parts = SplitValues(element, keyValueDelimiter);
        std::string key(parts[0]);
        auto same = [&key](const auto& kv) { return kv.first == key; };
        if (std::any_of(result.begin(), result.end(), same)) {
            return Fail<KeyParameters>(error, "key \"" + key + "\" repeats in \"" + std::string(line) + "\"");
        }
        // "a:1:2" gives "a" the values "1" and "2", and a bare "a" gets an empty list. A delimiter
        // at the line's end adds an entry with an empty key, so two empty elements count as a
        // repeated key.
        std::vector<std::string> values(parts.begin() + 1, parts.end());
        result.emplace_back(std::move(key), std::move(values));
    }
    return result;
}

// The list holds two entries for each member, in the object's own order, because ordered_json
// keeps insertion order. Anything but an object gives an empty list.
std::vector<std::string> Converter::DictToListParameters(const nlohmann::ordered_json& dictionary) {
    std::vector<std::string> list;
    if (!dictionary.is_object()) return list;
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        list.push_back(it.key());
        list.push_back(JsonText(it.value()));
    }
    return list;
}

std::optional<std::vector<std::vector<std::string>>> Converter::CellsToTable(const nlohmann::ordered_json& json,
                                                                            int rows, int columns,
                                                                            std::string* error) {
    using Table = std::vector<std::vector<std::string>>;
    // Must come before the casts, which would turn a negative size into an enormous one.
    if (rows < 0 || columns < 0) return Fail<Table>(error, "a table cannot have a negative size");
    Table table(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns)));
    // JSON of another kind, null included, is not an error: it gives a full-size table of empty
    // texts.
    if (!json.is_object()) return table;
    // Multiplied as size_t, since the product of two ints could overflow int.
    size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    size_t index = 0;
    for (auto it = json.begin(); it != json.end(); ++it, ++index) {
        // This also guards the division below: with zero rows `cells` is 0, so the first member
        // fails here before anything is divided by `rows`.
        if (index >= cells) {
            return Fail<Table>(error, std::to_string(json.size()) + " members do not fit a " + std::to_string(rows) +
                                          " x " + std::to_string(columns) + " table");
        }
        const nlohmann::ordered_json& member = it.value();
        // A member without a "Value" still takes up its cell, left empty, so the members after it
        // keep their places.
        std::string text = member.is_object() && member.contains("Value") ? JsonText(member["Value"]) : std::string();
        // With 2 rows, the member at index 3 lands in row 3 % 2 = 1 and column 3 / 2 = 1.
        table[index % static_cast<size_t>(rows)][index / static_cast<size_t>(rows)] = std::move(text);
    }
    return table;
}

// --- vectors and colours -----------------------------------------------------------------

std::string Converter::Vector3ToString(engine::Vector3 v) {
    return "(" + engine::FormatFloat(v.x, 3) + ", " + engine::FormatFloat(v.y, 3) + ", " + engine::FormatFloat(v.z, 3) +
           ")";
}

std::string Converter::Vector2IntToString(engine::Vector2Int v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

std::optional<engine::Vector3> Converter::StringToVector3(std::string_view text, std::string* error) {
    // Only a text of no characters counts as zero; one made of blanks goes on to VectorParts and
    // fails there.
    if (text.empty()) return engine::Vector3{};
    auto parts = VectorParts(text, error);
    if (!parts) return std::nullopt;
    if (parts->size() < 3) return Fail<engine::Vector3>(error, "fewer than three components in \"" + std::string(text) + "\"");
    float value[3];
    for (int i = 0; i < 3; ++i) {
        // One bad part fails the whole vector, unlike the two-component readers below, which put 0
        // in its place.
        std::optional<float> f = engine::ParseFloat((*parts)[static_cast<size_t>(i)]);
        if (!f) return Fail<engine::Vector3>(error, "component " + std::to_string(i) + " of \"" + std::string(text) + "\" is not a number");
        value[i] = *f;
    }
    return engine::Vector3{value[0], value[1], value[2]};
}

std::optional<engine::Vector2Int> Converter::StringToVector2Int(std::string_view text, std::string* error) {
    if (text.empty()) return engine::Vector2Int{};
    auto parts = VectorParts(text, error);
    if (!parts) return std::nullopt;
    if (parts->size() < 2) return Fail<engine::Vector2Int>(error, "fewer than two components in \"" + std::string(text) + "\"");
    return engine::Vector2Int{engine::ParseInt((*parts)[0]).value_or(0), engine::ParseInt((*parts)[1]).value_or(0)};
}

std::optional<engine::Vector2> Converter::StringToVector2(std::string_view text, std::string* error) {
    if (text.empty()) return engine::Vector2{};
    auto parts = VectorParts(text, error);
    if (!parts) return std::nullopt;
    if (parts->size() < 2) return Fail<engine::Vector2>(error, "fewer than two components in \"" + std::string(text) + "\"");
    return engine::Vector2{engine::ParseFloat((*parts)[0]).value_or(0.f), engine::ParseFloat((*parts)[1]).value_or(0.f)};
}

std::optional<engine::Color> Converter::StringToColor(std::string_view text, std::string* error) {
    if (text.empty()) return engine::Color(0.5f, 0.5f, 0.5f, 1.f);
    std::string_view digits = TrimBlanks(text);
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
    // At most eight hexadecimal digits fit 32 bits, and at least one is required, so the
    // std::stoul below can neither run out of range nor find nothing to read. A bare "0x" is left
    // without digits and fails.
    bool hex = !digits.empty() && digits.size() <= 8 &&
               std::all_of(digits.begin(), digits.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
               });
    if (!hex) return Fail<engine::Color>(error, "\"" + std::string(text) + "\" is not a hexadecimal colour");
    uint32_t value = static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16));
    // "FF8000" gives red 255 / 255 = 1, green 128 / 255 (about 0.502) and blue 0. Shorter texts
    // fill from the low end, so "80" sets blue alone.
    return engine::Color(((value >> 16) & 0xFF) / 255.f, ((value >> 8) & 0xFF) / 255.f, (value & 0xFF) / 255.f, 1.f);
}

// --- time spans, digests, bytes ----------------------------------------------------------

std::string Converter::SecondsToTimeString(int seconds) {
    // Widened before the sign is changed, because the lowest int has no positive counterpart in
    // int.
    int64_t s = seconds;
    bool negative = s < 0;
    if (negative) s = -s;
    int64_t days = s / 86400;
    // Each unit drops what the larger one already shows: 93784 seconds are 1 day, 26 % 24 = 2
    // hours, 3 minutes and 4 seconds, written "1.02:03:04".
    int64_t hours = s / 3600 % 24, minutes = s / 60 % 60, secs = s % 60;
    auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string out = negative ? "-" : "";
    if (days > 0) out += std::to_string(days) + ".";
    out += two(hours) + ":" + two(minutes) + ":" + two(secs);
    return out;
}

std::string Converter::Md5Sum(std::string_view text) { return engine::Md5Hex(text); }

std::vector<uint8_t> Converter::StringToBytesArray(std::string_view text) {
    std::u16string units = engine::Utf8ToUtf16(text);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        // Splitting the unit by hand fixes the byte order whatever the machine's own: 0x0441
        // becomes 0x41, 0x04.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

std::optional<std::string> Converter::BytesArrayToString(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() % 2 != 0) {
        return Fail<std::string>(error, "an odd number of bytes (" + std::to_string(bytes.size()) + ") is not UTF-16 text");
    }
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // The even count checked above keeps i + 1 in range.
    for (size_t i = 0; i < bytes.size(); i += 2) units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return engine::Utf16ToUtf8(units);
}

} // namespace game
