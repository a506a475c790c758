/*
 * Checks the text conversions of Converter by exact results: line and cell splitting, key-value
 * text, JSON flattening, vectors, colours, durations, digests and UTF-16 bytes. The table-driven
 * tests stream the case into the expectation, so a failure names its row. Conversions that can
 * refuse their input return an empty optional, and where a test passes an error string it looks
 * for a fragment of the message. The pieces chain in places: a cell is split first and un-escaped
 * second, and vector text written by one function is read back by another.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CommaLocale.h"
#include "core/Converter.h"
#include "core/SecurityHelper.h"

using game::Converter;
using Lines = std::vector<std::string>;

namespace {

// A line counts when a CR LF ends it or when text is left after the last one. So "a\r\n\r\nb\r\n"
// has three ends and three lines, "\r\n" is one empty line, and empty text has none.
TEST(Converter, SplitByLinesEndsLinesOnlyAtCrLf) {
    struct Case {
        const char* name;
        std::string text;
        Lines lines;
    } cases[] = {
        {"empty text", "", {}},
        {"one line", "a", {"a"}},
        {"empty line kept, final CR LF adds none", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"lone LF stays inside", "a\nb", {"a\nb"}},
        {"lone CR stays inside", "a\rb\r\nc", {"a\rb", "c"}},
        {"only a line end", "\r\n", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::SplitByLines(c.text), c.lines) << c.name;
}

// A comma ends a cell, and an empty rest after the last comma is not a cell: "a,b," gives two,
// while "a,,b" gives three. The outer quotes go, but doubled quotes inside stay for
// UnescapeCsvCell, so a caller needs both steps.
TEST(Converter, SplitByCellsKeepsCellsAsWritten) {
    struct Case {
        const char* name;
        std::string line;
        Lines cells;
    } cases[] = {
        {"quoted cell with a comma", "x,\"a, b\",y", {"x", "a, b", "y"}},
        {"trailing comma gives no cell", "a,b,", {"a", "b"}},
        {"two commas give an empty cell", "a,,b", {"a", "", "b"}},
        {"leading comma", ",a", {"", "a"}},
        {"empty quoted cell", "\"\",next", {"", "next"}},
        {"quoted comma then a", "\",a\",b", {",a", "b"}},
        {"doubled quote stays doubled", "\"say \"\"hi\"\"\",x", {"say \"\"hi\"\"", "x"}},
        {"unclosed quote drops the last character", "\"open", {"ope"}},
        {"lone quote", "\"", {""}},
        {"quoted last cell", "a,\"b c\"", {"a", "b c"}},
        {"empty line", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::SplitByCells(c.line), c.cells) << c.name;
}

TEST(Converter, UnescapeCsvCell) {
    EXPECT_EQ(Converter::UnescapeCsvCell("say \"\"hi\"\""), "say \"hi\"");
    // A backslash goes only when a comma follows it; the one in "back\slash" below stays.
    EXPECT_EQ(Converter::UnescapeCsvCell("a\\, b"), "a, b");
    // Pairs are taken from the left: of three quotes the first two become one and the third stands
    // alone, which leaves two.
    EXPECT_EQ(Converter::UnescapeCsvCell("\"\"\""), "\"\"");
    EXPECT_EQ(Converter::UnescapeCsvCell("back\\slash"), "back\\slash");
    // The same quoted cell, split then un-escaped.
    EXPECT_EQ(Converter::UnescapeCsvCell(Converter::SplitByCells("\"{\"\"k\"\":1}\",x")[0]), "{\"k\":1}");
}

TEST(Converter, KeyValueLines) {
    using KV = Converter::KeyValues;
    std::string error;
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("a:1;b:2", ';', ':'), (KV{{"a", "1"}, {"b", "2"}}));
    // Text after the second ':' is ignored here, so stone keeps "2".
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("wood:5;stone:2:extra", ';', ':'), (KV{{"wood", "5"}, {"stone", "2"}}));
    // Empty text is a success with no pairs. An empty optional would not compare equal to KV{}.
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("", ';', ':'), KV{});
    // Order is the line's order, not sorted.
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("z:1;a:2", ';', ':')->front().first, "z");

    // The final ';' leaves an empty entry without a ':', and one bad entry fails the whole line.
    // SplitByCells, by contrast, accepts a trailing separator.
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("a:1;b:2;", ';', ':', &error), std::nullopt);
    EXPECT_NE(error.find("has no ':'"), std::string::npos) << error;
    // A repeated key is refused, so neither value silently wins.
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("a:1;a:2", ';', ':', &error), std::nullopt);
    EXPECT_NE(error.find("repeats"), std::string::npos) << error;
    EXPECT_EQ(Converter::SplitKeyValuesFromLine("a1", ';', ':'), std::nullopt);

    using KP = Converter::KeyParameters;
    // Here a key may stand alone. "b" has no parameters, while "c:" has one that is empty, and
    // callers can tell the two apart.
    EXPECT_EQ(Converter::SplitKeyValuesFromLineUnlimParameters("a:1:2;b;c:", ';', ':'),
              (KP{{"a", {"1", "2"}}, {"b", {}}, {"c", {""}}}));
    EXPECT_EQ(Converter::SplitKeyValuesFromLineUnlimParameters("a:1;a:2", ';', ':'), std::nullopt);
}

TEST(Converter, JsonHelpers) {
    // The ordered type keeps the keys as written; plain nlohmann::json sorts them, which would put
    // "clicks" first. The result alternates key and value, with true as "True" and null as empty
    // text.
    auto data = nlohmann::ordered_json::parse(R"({"status":"Organic","clicks":3,"rate":0.5,"first":true,"none":null})");
    EXPECT_EQ(Converter::DictToListParameters(data),
              (Lines{"status", "Organic", "clicks", "3", "rate", "0.5", "first", "True", "none", ""}));

    // Cells fill the table by position, not by key: a and b go down the first column, c and d down
    // the second. Number values become text, and d, which has no "Value", becomes an empty cell.
    auto cells = nlohmann::ordered_json::parse(R"({"a":{"Value":"1"},"b":{"Value":2},"c":{"Value":"3"},"d":{}})");
    auto table = Converter::CellsToTable(cells, 2, 2);
    ASSERT_TRUE(table);
    // Down the first column, then the second.
    EXPECT_EQ(*table, (std::vector<Lines>{{"1", "3"}, {"2", ""}}));
    std::string error;
    // Four cells cannot go into 1 x 3 = 3 places, so the call fails instead of dropping one.
    EXPECT_EQ(Converter::CellsToTable(cells, 1, 3, &error), std::nullopt);
    EXPECT_NE(error.find("do not fit"), std::string::npos);
}

TEST(Converter, VectorsWriteThreeDecimalsAndReadBackLeniently) {
    EXPECT_EQ(Converter::Vector3ToString({1.5f, -2.f, 0.25f}), "(1.500, -2.000, 0.250)");
    // -0.0001 rounds to zero at three decimals and is written without a minus sign.
    EXPECT_EQ(Converter::Vector3ToString({-0.0001f, 1234.5678f, 0}), "(0.000, 1234.568, 0.000)");
    EXPECT_EQ(Converter::Vector2IntToString({3, -4}), "(3, -4)");

    // Brackets and spaces are optional and empty text means the zero vector, but fewer than three
    // parts or a part that is no number gives no value.
    struct Case {
        const char* text;
        std::optional<engine::Vector3> value;
    } cases[] = {
        {"(1.500, -2.000, 0.250)", engine::Vector3(1.5f, -2.f, 0.25f)},
        {"(1,2,3)", engine::Vector3(1, 2, 3)},
        {"(1, 2, 3, 4)", engine::Vector3(1, 2, 3)},  // parts after the third are ignored
        {"", engine::Vector3()},
        {"1.5, 2, 3", engine::Vector3(1.5f, 2, 3)},  // no brackets: no digit is lost
        {"(1, 2)", std::nullopt},
        {"(1, x, 3)", std::nullopt},
        {"()", std::nullopt},
        {"(", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::StringToVector3(c.text), c.value) << c.text;

    EXPECT_EQ(Converter::StringToVector2Int("(3, -4)"), (engine::Vector2Int{3, -4}));
    // The two-part readers are more lenient than StringToVector3: a part that is no number reads
    // as 0, and only a missing part fails.
    EXPECT_EQ(Converter::StringToVector2Int("(3, a)"), (engine::Vector2Int{3, 0}));
    EXPECT_EQ(Converter::StringToVector2Int(""), (engine::Vector2Int{0, 0}));
    EXPECT_EQ(Converter::StringToVector2Int("(3)"), std::nullopt);
    EXPECT_EQ(Converter::StringToVector2("(0.5, b)"), engine::Vector2(0.5f, 0));
}

// Under such a locale printf-style output would write 1.5 as "1,500", and that comma is also the
// separator between the parts. Writing and reading must both keep the point.
TEST(Converter, VectorTextIsTheSameUnderACommaDecimalLocale) {
    testsupport::ScopedCommaLocale locale;
    // A machine may lack a suitable locale; the test is then skipped, because passing would prove
    // nothing.
    if (!locale.active()) GTEST_SKIP() << locale.whyInactive();
    std::string text = Converter::Vector3ToString({1.5f, -2.f, 0.25f});
    EXPECT_EQ(text, "(1.500, -2.000, 0.250)");
    EXPECT_EQ(Converter::StringToVector3(text), engine::Vector3(1.5f, -2.f, 0.25f));
    EXPECT_EQ(Converter::StringToVector2("(0.5, 1.5)"), engine::Vector2(0.5f, 1.5f));
}

// The text is read as one hexadecimal number whose low three bytes are red, green and blue. "ff"
// is therefore 255 in the lowest byte, pure blue, and 0x80 gives 128 / 255, about 0.502. Empty
// text gives mid grey, not a failure.
TEST(Converter, Colours) {
    struct Case {
        const char* text;
        std::optional<engine::Color> colour;
    } cases[] = {
        {"FF8000", engine::Color(1.f, 128.f / 255.f, 0.f, 1.f)},
        {"0xFF8000", engine::Color(1.f, 128.f / 255.f, 0.f, 1.f)},
        {"80FF8000", engine::Color(1.f, 128.f / 255.f, 0.f, 1.f)},  // top byte ignored, alpha 1
        {"ff", engine::Color(0, 0, 1, 1)},
        {"", engine::Color(0.5f, 0.5f, 0.5f, 1.f)},
        {"#FF8000", std::nullopt},
        {"GG0000", std::nullopt},
        {"1FF800000", std::nullopt},  // more than 32 bits
        {"0x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::StringToColor(c.text), c.colour) << c.text;
    EXPECT_NEAR(Converter::StringToColor("FF8000")->g, 0.502f, 0.001f);
}

// The day part appears only from a full day on: 90061 = 86400 + 3600 + 60 + 1 gives "1.01:01:01".
// The smallest int is included because its magnitude, 2147483648, does not fit in an int, so
// negating it as an int would overflow.
TEST(Converter, SecondsToTimeString) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},       {59, "00:00:59"},           {3725, "01:02:05"},
        {86400, "1.00:00:00"}, {90061, "1.01:01:01"},      {-5, "-00:00:05"},
        {-90061, "-1.01:01:01"}, {2147483647, "24855.03:14:07"}, {-2147483647 - 1, "-24855.03:14:08"},
    };
    for (const Case& c : cases) EXPECT_EQ(Converter::SecondsToTimeString(c.seconds), c.text) << c.seconds;
}

TEST(Converter, DigestsAndBytes) {
    EXPECT_EQ(Converter::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Both entry points must give the same digest for the same text.
    EXPECT_EQ(game::SecurityHelper::Md5Sum("Main/Camp/Tree0"), Converter::Md5Sum("Main/Camp/Tree0"));
    EXPECT_EQ(Converter::Md5Sum("Main/Camp/Tree0").size(), 32u);

    // "Aé🌲": one unit, one unit, a surrogate pair.
    std::string text = "A\xc3\xa9\xf0\x9f\x8c\xb2";
    std::vector<uint8_t> bytes = Converter::StringToBytesArray(text);
    // The bytes are UTF-16 with the low byte first. The tree, U+1F332, becomes the units D83C and
    // DF32, stored as 3C D8 32 DF.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x41, 0x00, 0xE9, 0x00, 0x3C, 0xD8, 0x32, 0xDF}));
    EXPECT_EQ(Converter::BytesArrayToString(bytes), text);
    EXPECT_EQ(Converter::StringToBytesArray(""), std::vector<uint8_t>{});
    std::string error;
    // Three bytes cannot make whole two-byte units, so decoding fails instead of dropping the last
    // byte.
    std::vector<uint8_t> odd = {0x41, 0x00, 0x42};
    EXPECT_EQ(Converter::BytesArrayToString(odd, &error), std::nullopt);
    EXPECT_NE(error.find("odd"), std::string::npos);
}

} // namespace
