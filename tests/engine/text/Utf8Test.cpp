/*
 * Checks conversion between UTF-8, code points and UTF-16, along with validation, counting and
 * truncation. Malformed input is not refused: it turns into U+FFFD, and the same replacement
 * appears when encoding something UTF-8 cannot hold.
 */
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using namespace engine;

namespace {

// Malformed input costs one U+FFFD per byte, so the two bytes of a cut-off euro sign count as two
// characters.
TEST(Utf8, DecodeValidateAndCount) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
        std::u32string codePoints;
    } cases[] = {
        {"empty", "", true, U""},
        {"ascii", "Hut", true, U"Hut"},
        {"two-byte", "\xc3\xa9t\xc3\xa9", true, U"\u00e9t\u00e9"},
        {"cyrillic", "\xd0\x9b\xd0\xb5\xd1\x81", true, U"\u041b\u0435\u0441"},
        {"three-byte", "\xe2\x82\xac", true, U"\u20ac"},
        {"four-byte", "\xf0\x9f\x8c\xb2", true, U"\U0001F332"},
        {"stray continuation", "a\x80" "b", false, U"a\uFFFDb"},
        {"truncated at the end", "a\xe2\x82", false, U"a\uFFFD\uFFFD"},
        {"overlong slash", "\xc0\xaf", false, U"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", false, U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xff", false, U"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8IsValid(c.text), c.valid) << c.name;
        EXPECT_EQ(Utf8Decode(c.text), c.codePoints) << c.name;
        EXPECT_EQ(Utf8Length(c.text), c.codePoints.size()) << c.name;
        // Invalid text cannot make the trip back, since its replacements would encode as EF BF BD
        // instead of the original bytes.
        if (c.valid) {
            EXPECT_EQ(Utf8Encode(c.codePoints), c.text) << c.name;
        }
    }
}

TEST(Utf8, TruncatesOnCharacterBoundaries) {
    std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x8c\xb2";  // a é € 🌲: 1 + 2 + 3 + 4 bytes
    struct Case {
        size_t limit;
        std::string byCharacters, byBytes;
    } cases[] = {
        {0, "", ""},
        {1, "a", "a"},
        {2, "a\xc3\xa9", "a"},
        {3, "a\xc3\xa9\xe2\x82\xac", "a\xc3\xa9"},
        {5, text, "a\xc3\xa9"},
        {6, text, "a\xc3\xa9\xe2\x82\xac"},
        {9, text, "a\xc3\xa9\xe2\x82\xac"},
        {10, text, text},
        {100, text, text},
    };
    // The same limit means two things. At 5, four characters fit whole, but in bytes the euro sign
    // would end at 6, so the cut falls back to 3.
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8Truncate(text, c.limit), c.byCharacters) << c.limit;
        EXPECT_EQ(Utf8TruncateBytes(text, c.limit), c.byBytes) << c.limit;
    }
}

TEST(Utf8, ConvertsToAndFromUtf16) {
    std::string text = "a\xc3\xa9\xf0\x9f\x8c\xb2";
    std::u16string units = Utf8ToUtf16(text);
    // U+1F332 less 0x10000 is 0xF332; its top ten bits give 0xD83C and its low ten 0xDF32.
    EXPECT_EQ(units, (std::u16string{u'a', 0x00E9, 0xD83C, 0xDF32}));
    EXPECT_EQ(Utf16ToUtf8(units), text);
    // Lone surrogates cannot be written as UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83C, u'x', 0xDF32}), "\xef\xbf\xbdx\xef\xbf\xbd");
    // One past 0x10FFFF, the highest code point.
    EXPECT_EQ(Utf8Encode(std::u32string(1, char32_t{0x110000})), "\xef\xbf\xbd");
}

} // namespace
