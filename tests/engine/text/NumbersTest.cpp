/*
 * Pins down the engine's number text in both directions. Fixed tables check what the parsers
 * accept and the exact strings the formatters write, then the two halves are joined by reading
 * back what was formatted. The last test repeats a sample of both under a C locale that writes a
 * decimal comma, since text that followed the locale could not be exchanged between machines.
 * Parsers report failure as an empty optional, so a parsed zero and a refusal stay distinct.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "CommaLocale.h"
#include "engine/text/Format.h"
#include "engine/text/Numbers.h"

using namespace engine;

namespace {

// Surrounding blanks are trimmed and one sign is allowed, but the rest must be a complete decimal
// number. Underflow and overflow differ on purpose: 1e-50 yields zero, while 1e39 is refused
// because the largest float is about 3.4e38.
TEST(Numbers, ParseAcceptsInvariantNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"1.5", 1.5f},
        {"  -2.25 ", -2.25f},
        {"+3", 3.f},
        {".5", 0.5f},
        {"5.", 5.f},
        {"1e3", 1000.f},
        {"1E-2", 0.01f},
        {"1e-50", 0.f},  // too small for a float: zero
        {"1,5", std::nullopt},
        {"1.5f", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1e", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"1e39", std::nullopt},  // too large for a float
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';

    // The limits belong to the target type: the text refused as a float above is an ordinary
    // double here.
    EXPECT_EQ(ParseDouble("1e39"), 1e39);
    EXPECT_EQ(ParseDouble("1e-400"), 0.0);
    EXPECT_EQ(ParseDouble("1e400"), std::nullopt);
    EXPECT_EQ(ParseDouble("0.1"), 0.1);

    struct IntCase {
        const char* text;
        std::optional<int> value;
    } ints[] = {
        {"42", 42}, {" -7 ", -7}, {"+8", 8}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
        {"1.0", std::nullopt}, {"12a", std::nullopt}, {"", std::nullopt}, {"0x1F", std::nullopt},
    };
    for (const auto& c : ints) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
}

// With a digit count, halves round away from zero, so 2.5 with no decimals gives 3, not the even
// 2. A result that rounds to zero loses its sign: -0.0004 at three decimals is 0.000.
TEST(Numbers, FormatWritesShortestAndFixedText) {
    struct Case {
        std::string actual;
        const char* expected;
    } cases[] = {
        {FormatFloat(0.1f), "0.1"},
        {FormatFloat(1.0f), "1"},
        {FormatFloat(-0.0f), "0"},
        {FormatFloat(1234.5f), "1234.5"},
        {FormatFloat(16777216.f), "16777216"},
        {FormatFloat(1e-6f), "1E-06"},
        {FormatFloat(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {FormatFloat(-std::numeric_limits<float>::infinity()), "-Infinity"},
        {FormatDouble(0.1 + 0.2), "0.30000000000000004"},
        {FormatDouble(1e15), "1E+15"},
        {FormatFloat(1.5, 3), "1.500"},
        {FormatFloat(-2.0, 3), "-2.000"},
        {FormatFloat(0.25f, 3), "0.250"},
        {FormatFloat(2.5, 0), "3"},
        {FormatFloat(-2.5, 0), "-3"},
        {FormatFloat(-0.0004, 3), "0.000"},
        {FormatFloat(999.9996, 3), "1000.000"},
        {FormatFloat(1e20, 1), "100000000000000000000.0"},
        {FormatFloatGeneral(1.0 / 3.0, 7), "0.3333333"},
        {FormatFloatGeneral(12345678.0, 7), "1.234568E+07"},
        {FormatFloatGeneral(2.5, 7), "2.5"},
        {FormatInt(-42), "-42"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Numbers, ShortestTextRoundTripsEveryFloat) {
    // A spread of magnitudes and awkward values; every one must read back bit for bit.
    const float values[] = {0.1f,      1.f / 3.f, 2.f / 3.f,  1e-7f,      123456.789f, 3.4028235e38f,
                            1.17549435e-38f, 16777217.f, -0.3f, 7.0000005f, 0.000123f, 98765.43f};
    // The list holds the largest finite float and the smallest normal one; 16777217 is not
    // representable and is stored as 16777216. Negative zero cannot join it, because its sign is
    // dropped in the text and memcmp would see the difference.
    for (float v : values) {
        std::optional<float> back = ParseFloat(FormatFloat(v));
        ASSERT_TRUE(back.has_value()) << FormatFloat(v);
        EXPECT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << FormatFloat(v);
    }
    for (double v : {0.1, 1.0 / 3.0, 1e-300, 1.7976931348623157e308, 123456789.123456789}) {
        EXPECT_EQ(ParseDouble(FormatDouble(v)), v) << FormatDouble(v);
    }
}

TEST(Numbers, TextIsTheSameUnderACommaDecimalLocale) {
    testsupport::ScopedCommaLocale locale;
    if (!locale.active()) GTEST_SKIP() << locale.whyInactive();
    // The locale really is in force for the C library...
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    // Stops the test here on failure, because the checks below would pass under a point locale
    // without proving anything.
    ASSERT_STREQ(probe, "1,5") << locale.name();

    // ...and none of our number text notices.
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(FormatDouble(-0.25), "-0.25");
    EXPECT_EQ(FormatFloat(1.5, 3), "1.500");
    EXPECT_EQ(FormatFloatGeneral(1.0 / 3.0, 7), "0.3333333");
    EXPECT_EQ(ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(ParseDouble("-0.25"), -0.25);
    EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
    // The commas in 1,234,567 are the group separators of N0, not the locale's decimal mark.
    EXPECT_EQ(Format("{0:F3} {1:N0} {2}", 2.5f, 1234567, 0.1), "2.500 1,234,567 0.1");
    for (float v : {0.1f, 1.f / 3.f, 1234.5f, -7.25f}) EXPECT_EQ(ParseFloat(FormatFloat(v)), v);
}

} // namespace
