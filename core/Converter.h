#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace game {

// Turns the game's texts into values and back: the lines and cells of the comma-separated design
// texts, key/value lines of the design data, vectors saved as text, colours, time spans, digests
// and bytes. Numbers are read and written the same whatever the machine's locale.
//
// A text that cannot be read gives none, with the reason in `error` when one is asked for;
// nothing here logs or throws. The caller (a design-data or save loader) knows the file and the
// field, logs the error there and keeps the field's default, so one bad field never fails a load.
class Converter {
public:
    // Key/value pairs in the order the line lists them.
    using KeyValues = std::vector<std::pair<std::string, std::string>>;
    using KeyParameters = std::vector<std::pair<std::string, std::vector<std::string>>>;

    // comma-separated design texts
    // Only CR LF ends a line; a lone CR or LF stays inside it. A final CR LF adds no empty line.
    static std::vector<std::string> SplitByLines(std::string_view text);
    // Cells as written: a cell that starts with a quote runs to the first quote followed by a
    // comma (or to the end of the line, whose last character is dropped as the closing quote);
    // nothing is un-escaped; a comma at the very end gives no empty cell after it.
    static std::vector<std::string> SplitByCells(std::string_view line);
    // Doubled quotes become one, then a backslash before a comma is dropped.
    static std::string UnescapeCsvCell(std::string_view cell);

    // key/value lines ("wood:5;stone:2")
    // Every element needs the key/value delimiter (an empty element, as after a delimiter at the
    // end of the line, has none) and keys must not repeat. An empty line gives no pairs.
    static std::optional<KeyValues> SplitKeyValuesFromLine(std::string_view line, char elementDelimiter,
                                                           char keyValueDelimiter, std::string* error = nullptr);
    // As above, but each key gets every part after it; only a repeated key is an error.
    static std::optional<KeyParameters> SplitKeyValuesFromLineUnlimParameters(std::string_view line,
                                                                              char elementDelimiter,
                                                                              char keyValueDelimiter,
                                                                              std::string* error = nullptr);
    // An object's members as key, value text, key, value text... ("" for null).
    static std::vector<std::string> DictToListParameters(const nlohmann::ordered_json& dictionary);
    // A rows x columns table ([row][column]) of the members' "Value" fields as text, filled down
    // each column before the next; more members than cells is an error.
    static std::optional<std::vector<std::vector<std::string>>> CellsToTable(const nlohmann::ordered_json& json,
                                                                            int rows, int columns,
                                                                            std::string* error = nullptr);

    // vectors and colours
    // "(1.500, -2.000, 0.250)": three decimals, comma and blank between the components.
    static std::string Vector3ToString(engine::Vector3 v);
    static std::string Vector2IntToString(engine::Vector2Int v);
    // Reads "(x, y, z)": brackets around the text are dropped, blanks around numbers allowed,
    // parts after the third ignored. Empty text is (0, 0, 0); fewer than three parts or a part
    // that is not a number is an error.
    static std::optional<engine::Vector3> StringToVector3(std::string_view text, std::string* error = nullptr);
    // Reads "(x, y)" as whole numbers; a part that is not one reads as 0; empty text is (0, 0);
    // fewer than two parts is an error.
    static std::optional<engine::Vector2Int> StringToVector2Int(std::string_view text, std::string* error = nullptr);
    // As StringToVector2Int with decimal numbers.
    static std::optional<engine::Vector2> StringToVector2(std::string_view text, std::string* error = nullptr);
    // "FF8000" or "0xFF8000" (RRGGBB; the top byte of eight digits is ignored, alpha is 1).
    // Empty text is grey; anything else that is not hexadecimal (a leading '#' included) is an error.
    static std::optional<engine::Color> StringToColor(std::string_view text, std::string* error = nullptr);

    // time spans, digests, bytes
    // "hh:mm:ss", "d.hh:mm:ss" from a day on, "-" before negative spans.
    static std::string SecondsToTimeString(int seconds);
    // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view text);
    // The text as UTF-16 code units, two bytes each, low byte first, no byte-order mark.
    static std::vector<uint8_t> StringToBytesArray(std::string_view text);
    // Reads such bytes back; an odd count is an error.
    static std::optional<std::string> BytesArrayToString(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

} // namespace game
