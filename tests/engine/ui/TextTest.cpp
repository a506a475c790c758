/*
 * Checks the way of a text from markup to placed lines. ParseRichText turns markup and a base
 * style into runs, and LayoutText breaks those runs into lines with the help of a measurer.
 * Parsing, escaping and layout are tested as plain functions without a scene; the label test
 * builds one, because it needs a Text component. Wrong markup is not an error here: it comes out
 * as ordinary text.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

using namespace engine;

namespace {

// Runs take from this style whatever their tags do not set, which is why white and 20 recur in the
// expected runs.
const TextStyle kBase{Color::white(), 20.f, false, false};
const Color kRed{1, 0, 0, 1};
const Color kHalfGreen = Color::FromBytes(0x30, 0xAD, 0x30, 0x80);

// Joins the runs of each line, so a comparison sees where lines break but not where the style
// changes. Spaces at line ends are kept.
std::vector<std::string> LineTexts(const TextLayoutResult& r) {
    std::vector<std::string> out;
    for (auto& line : r.lines) {
        std::string s;
        for (auto& run : line.runs) s += run.text;
        out.push_back(s);
    }
    return out;
}

} // namespace

TEST(RichText, MarkupParsesIntoStyledRuns) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", Color::white(), 20, false, false}}},
        {"a <color=#FF0000>red</color> b",
         {{"a ", Color::white(), 20, false, false}, {"red", kRed, 20, false, false}, {" b", Color::white(), 20, false, false}}},
        {"<color=#30ad3080>x</color>", {{"x", kHalfGreen, 20, false, false}}},
        {"Barn <size=80%>level 2</size>", {{"Barn ", Color::white(), 20, false, false}, {"level 2", Color::white(), 16, false, false}}},
        {"<b>bold <size=10>small <color=red>red</color></size></b>",
         {{"bold ", Color::white(), 20, true, false}, {"small ", Color::white(), 10, true, false}, {"red", kRed, 10, true, false}}},
        {"two\nlines", {{"two\nlines", Color::white(), 20, false, false}}},
        // Malformed or unknown markup stays visible as text.
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", Color::white(), 20, false, false}}},
        {"a < b and </b>", {{"a < b and </b>", Color::white(), 20, false, false}}},
        {"<u>under</u>", {{"<u>under</u>", Color::white(), 20, false, false}}},
        // An unclosed tag styles the rest.
        {"<b>rest", {{"rest", Color::white(), 20, true, false}}},
        {"<noparse><b>as typed</b></noparse>", {{"<b>as typed</b>", Color::white(), 20, false, false}}},
    };
    // Sizes may be relative or absolute: 80% of the base 20 gives 16, while size=10 is taken as it
    // stands. Nested tags add up, so the innermost red run is also bold and of size 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ParseRichText(c.markup, kBase), c.runs);
    }
}

TEST(RichText, EscapedPlayerTextShowsAsTyped) {
    // The second name holds a closing noparse tag of its own, so the escaping must hold even
    // against the tag that ends literal text.
    for (std::string name : {"<color=red>Evil</color>", "a</noparse><b>b", "plain"}) {
        SCOPED_TRACE(name);
        std::string shown = "Hello, " + EscapeRichText(name) + "!";
        EXPECT_EQ(StripRichText(shown), "Hello, " + name + "!");
        auto runs = ParseRichText(shown, kBase);
        // A single run shows that nothing in the name was read as a tag, and that the escaping
        // does not split the greeting either.
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].color, Color::white());
    }
}

TEST(RichText, HtmlColoursParseAndPrint) {
    EXPECT_EQ(ParseHtmlColor("#30ad30"), Color::FromBytes(0x30, 0xAD, 0x30));
    // The leading # is optional and the case of the digits does not matter; digits seven and eight
    // are the alpha. Printing gives capitals without the #.
    EXPECT_EQ(ParseHtmlColor("30AD3080"), kHalfGreen);
    // Five digits are refused, and so is a six-digit value with a character that is not
    // hexadecimal.
    EXPECT_FALSE(ParseHtmlColor("#30ad3"));
    EXPECT_FALSE(ParseHtmlColor("#30ad3z"));
    EXPECT_EQ(ToHtmlStringRGB(Color::FromBytes(0x30, 0xAD, 0x30)), "30AD30");
    EXPECT_EQ(ToHtmlStringRGBA(kHalfGreen), "30AD3080");
}

TEST(Text, LabelKeepsItsRawMarkup) {
    uitest::UIScene ui;
    auto& label = *ui.Element("Label", Rect(0, 0, 300, 40)).AddComponent<Text>();
    label.SetText("<color=#FF0000>5</color>/10");
    label.fontSize = 20;
    EXPECT_EQ(label.text(), "<color=#FF0000>5</color>/10");
    auto runs = label.GetRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "5");
    EXPECT_EQ(runs[0].color, kRed);
    EXPECT_EQ(runs[1].text, "/10");
    // Text outside the tag takes the label's own colour, not a fixed white.
    EXPECT_EQ(runs[1].color, label.color());
    // Without rich text the markup is the text.
    label.supportRichText = false;
    // The switch takes effect on the next GetRuns, without setting the text again.
    ASSERT_EQ(label.GetRuns().size(), 1u);
    EXPECT_EQ(label.GetRuns()[0].text, "<color=#FF0000>5</color>/10");
}

TEST(TextLayout, WrapsAtSpacesAndAligns) {
    // The estimate measurer: 10 px per character at size 20 is too coarse; use size 10 -> 5.5 px.
    EstimateTextMeasurer m;
    TextStyle style{Color::white(), 10.f, false, false};
    auto runs = ParseRichText("one two three four", style);
    TextLayoutSettings s;
    s.size = {50, 100};  // 9 characters a line
    TextLayoutResult r = LayoutText(runs, s, m);
    // "one two " has 8 characters and "three" would not fit in the 9. "three four" would need 10,
    // so it breaks too. The space at a break stays with the line before it.
    EXPECT_EQ(LineTexts(r), (std::vector<std::string>{"one two ", "three ", "four"}));
    ASSERT_EQ(r.lines.size(), 3u);
    // y counts downwards from the top, so the second line starts one line height down.
    EXPECT_FLOAT_EQ(r.lines[1].y, m.LineHeight(10));

    // A word longer than the line is cut; explicit breaks always break.
    r = LayoutText(ParseRichText("abcdefghijklmn\nx", style), s, m);
    // The 14 letters are cut after 9, leaving 5. The line break itself belongs to neither line.
    EXPECT_EQ(LineTexts(r), (std::vector<std::string>{"abcdefghi", "jklmn", "x"}));

    // Overflow keeps one line; centre alignment splits the spare width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.alignment = TextAnchor::MiddleCenter;
    r = LayoutText(ParseRichText("abcd", style), s, m);
    ASSERT_EQ(r.lines.size(), 1u);
    // Four characters of 5.5 are 22 wide, so half of the spare 28 lies on the left: x = 14.
    EXPECT_FLOAT_EQ(r.lines[0].runs[0].x, (50.f - 22.f) / 2.f);
    EXPECT_FLOAT_EQ(r.lines[0].y, (100.f - m.LineHeight(10)) / 2.f);

    // Truncation keeps the lines that fit (and always the first).
    s = TextLayoutSettings{};
    // High enough for two lines but not three. The fresh settings also drop the overflow and
    // centring used above.
    s.size = {50, 25};
    r = LayoutText(ParseRichText("a\nb\nc", style), s, m);
    EXPECT_EQ(LineTexts(r), (std::vector<std::string>{"a", "b"}));
    // Lower than a single line, yet the first one must still appear.
    s.size = {50, 2};
    EXPECT_EQ(LineTexts(LayoutText(ParseRichText("a\nb", style), s, m)), (std::vector<std::string>{"a"}));
}
