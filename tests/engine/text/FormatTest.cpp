/*
 * Checks the text that Format builds from numbered placeholders and the warnings it logs for
 * patterns it cannot use. Two tables pair the result of a call with the expected text: valid
 * patterns must log no warning, while faulty ones must keep working and say what was wrong. The
 * calls run while the tables are being filled, so each test creates its TestWorld first. The last
 * test counts repeated warnings across two worlds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "LogCapture.h"
#include "TestWorld.h"
#include "engine/text/Format.h"

using engine::Format;
using testsupport::LogCapture;
using testsupport::TestWorld;

namespace {

struct Case {
    std::string actual;
    const char* expected;
};

TEST(Format, PlaceholdersAndSpecifiers) {
    TestWorld world;
    // Some rules the rows pin down: the minimum digit count leaves out the sign, so -5 with D2 is
    // "-05", and longer numbers are never cut. Hex width follows the argument's type, so -1 gives
    // "FFFFFFFF" as an int but "FF" as an int8_t. A value that rounds to zero loses its minus
    // sign. A positive alignment pads on the left, a negative one on the right, and text that is
    // too long stays whole. Doubled braces are literal, so "{{{0}}}" with 5 is "{5}".
    const Case cases[] = {
        {Format("{0}", 5), "5"},
        {Format("{0} x {1} = ?", 3, 7), "3 x 7 = ?"},
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("{0:0000}", 7), "0007"},
        {Format("{0:0000}", -7), "-0007"},
        {Format("{0:0000}", 123456), "123456"},
        {Format("Level{0:0000}", 12), "Level0012"},
        {Format("{0:000000}_profile.json", 42), "000042_profile.json"},
        {Format("Segment{0:00}", 3), "Segment03"},
        {Format("{0:D2}", 5), "05"},
        {Format("{0:D2}", -5), "-05"},
        {Format("{0:D1}", 0), "0"},
        {Format("{0:D2}", 123), "123"},
        {Format("{1:X2}", 0, 171), "AB"},
        {Format("{0:x2}", 10), "0a"},
        {Format("{0:X2}", 256), "100"},
        {Format("{0:X}", -1), "FFFFFFFF"},
        {Format("{0:X2}", int8_t{-1}), "FF"},
        {Format("{0:X2}", uint8_t{200}), "C8"},
        {Format("{0:F3}", 1.5f), "1.500"},
        {Format("{0:F3}", 2), "2.000"},
        {Format("{0:F}", 1.0), "1.00"},
        {Format("{0:F0}", 2.5), "3"},     // halves away from zero
        {Format("{0:F2}", 0.125), "0.13"},
        {Format("{0:F3}", 1.0005), "1.000"},  // 1.0005 is stored a hair below the half
        {Format("{0:F1}", -0.04), "0.0"},     // no negative zero
        {Format("{0:F2}", 9.999), "10.00"},
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:N0}", -999), "-999"},
        {Format("{0:N2}", 1234.567), "1,234.57"},
        {Format("{0:N0}", 1000.0), "1,000"},
        {Format("{0:00}", 3.7f), "04"},
        {Format("{0:#,##0.0#}", 1234.5), "1,234.5"},
        {Format("{0:0.##}", 2.0), "2"},
        {Format("{0:0.00}", 0.5f), "0.50"},
        {Format("{0:#.##}", 0.5), ".5"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 1.0f / 3.0f), "0.33333334"},
        {Format("{0}", 0.1), "0.1"},
        {Format("{0}", 100000.0), "100000"},
        {Format("{0}", 1e20), "1E+20"},
        {Format("{0}", -2.5f), "-2.5"},
        {Format("{0:G7}", 1.0 / 3.0), "0.3333333"},
        {Format("{0}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {Format("{0}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {Format("{0}", std::string("text")), "text"},
        {Format("{0}", std::string_view("view")), "view"},
        {Format("<color=#{0}{1:X2}>{2}</color>", "FF8800", 171, 'a'), "<color=#FF8800AB>a</color>"},
        {Format("IsLoggedIn='{0}' IsInitialized='{1}'", true, false), "IsLoggedIn='True' IsInitialized='False'"},
        {Format("{0}\n<size=80%>{1}</size>", "Hut", "Level 2"), "Hut\n<size=80%>Level 2</size>"},
        {Format("{{{0}}}", 5), "{5}"},
        {Format("{{0}}", 5), "{0}"},
        {Format("plain {{text}}"), "plain {text}"},
        {Format("[{0,5}|{1,-5}|{2,2}]", 42, "ab", "long"), "[   42|ab   |long]"},
        {Format("{0:D2}:{1:D2}", 7, 5), "07:05"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
    // Checked after all the calls, so a warning from any row fails the test.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning), 0);
}

TEST(Format, BadPlaceholdersAreKeptAsWrittenAndWarnedAbout) {
    TestWorld world;
    struct BadCase {
        std::string actual;
        const char* expected;
        // A fragment of the message, searched for in the captured log.
        const char* warning;
    };
    // Only the faulty part stays as written; the rest is still filled in. In "{0{0}" a second
    // brace opens before the first is closed, so "{0" is kept as text and the following "{0}"
    // becomes 1, giving "{01". If the placeholder is readable but its format does not suit the
    // argument, the plain value is written, as with 1.5 and D2.
    const BadCase cases[] = {
        {Format("Buy for {1}", 10), "Buy for {1}", "no argument for {1}"},
        {Format("Price: {0", 10), "Price: {0", "unclosed '{'"},
        {Format("Price: 0}", 10), "Price: 0}", "stray '}'"},
        {Format("{0{0}", 1), "{01", "unclosed '{'"},
        {Format("{x} and {0}", 1), "{x} and 1", "unreadable placeholder"},
        {Format("{}", 1), "{}", "unreadable placeholder"},
        {Format("{-1}", 1), "{-1}", "unreadable placeholder"},
        {Format("{99999999999999999999}", 1), "{99999999999999999999}", "unreadable placeholder"},
        {Format("{0,wide}", 1), "{0,wide}", "unreadable alignment"},
        {Format("{0,5000}", 1), "{0,5000}", "unreadable alignment"},
        {Format("no args {0}"), "no args {0}", "no argument"},
        // A format the argument cannot take writes its plain form.
        {Format("{0:D2}", 1.5), "1.5", "does not apply"},
        {Format("{0:Q}", 5), "5", "does not apply"},
        {Format("{0:P0}", 5), "5", "does not apply"},
    };
    for (const BadCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
        EXPECT_TRUE(LogCapture::Contains(engine::LogLevel::Warning, c.warning)) << c.expected;
    }
}

// The pattern text decides what counts as a repeat, and the memory of it lasts as long as one
// engine. A bad pattern used every frame thus logs one line, not a flood.
TEST(Format, WarnsOncePerPatternPerEngine) {
    {
        // The inner block destroys this world before the next one is created.
        TestWorld world;
        // The repeated calls still return the full text; only the warning is held back.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Format("Reward: {1}", 5), "Reward: {1}");
        EXPECT_EQ(Format("Other: {2}", 5), "Other: {2}");
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning, "Reward: {1}"), 1);
        EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning, "Other: {2}"), 1);
    }
    // A fresh engine context (the next test) hears about it again.
    TestWorld next;
    Format("Reward: {1}", 5);
    // The captured log spans both worlds, so the total is 2: one warning from each.
    EXPECT_EQ(LogCapture::Count(engine::LogLevel::Warning, "Reward: {1}"), 2);
}

} // namespace
