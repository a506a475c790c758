/*
 * Tests a label that uncovers its text character by character, one paragraph at a time. The first
 * two tests check the pure function that turns text and edge position into rich text. The rest run
 * the component in a world: RestartWithText begins with the first paragraph, later ones wait for a
 * call, and a counter on AllRevealed proves that the end is reported once, whether it comes by
 * animation or by a jump.
 */
#include <string>

#include "../ShellTestScene.h"
#include "core/worldui/TextRevealer.h"
#include "engine/assets/Instantiate.h"
#include "engine/ui/Text.h"

using namespace game;
using shelltest::ShellTest;

namespace {

TEST(TextRevealerString, ShowsFadesAndHidesAroundTheLeadingEdge) {
    struct Case {
        const char* name;
        std::u32string text;
        engine::Color color;
        float k;
        // Characters before m are solid whatever k says, and none after M takes part in the fade;
        // f is the fade's width in characters.
        int m, M, f;
        std::string expected;
    };
    const engine::Color white = engine::Color::white();
    // Indexes up to k are solid. Beyond it, a character n places on gets the alpha 256 - round(255
    // n / f): in the first case n = 1, 2, 3 gives 171, 86 and 1, written AB, 56 and 01. What
    // follows the fade goes into a single tag with alpha 0.
    const Case cases[] = {
        {"an edge three characters wide", U"abcdef", white, 1.f, 0, 5, 3,
         "ab<color=#FFFFFFAB>c</color><color=#FFFFFF56>d</color><color=#FFFFFF01>e</color><color=#00000000>f</color>"},
        {"the edge stops at the paragraph's end", U"abc\nde", white, 2.f, 0, 3, 3,
         "abc<color=#FFFFFFAB>\n</color><color=#00000000>de</color>"},
        {"the almost invisible start of a restart", U"hi", white, -1.f, 0, 0, 1,
         "<color=#FFFFFF01>h</color><color=#00000000>i</color>"},
        {"a paragraph shown without animation", U"ab\ncd", white, 2.f, 0, 2, 0, "ab\n<color=#00000000>cd</color>"},
        {"a new paragraph starts behind the revealed text", U"abcd", white, 0.f, 3, 3, 3,
         "abc<color=#FFFFFF01>d</color>"},
        {"the label's own colour, letters not bytes", U"мир", engine::Color(1.f, 0.f, 0.2f, 1.f), 0.f, 0, 2, 3,
         "м<color=#FF0033AB>и</color><color=#FF003356>р</color>"},
        {"everything revealed", U"abc", white, 2.f, 3, 2, 3, "abc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextRevealer::BuildShownString(c.text, c.color, c.k, c.m, c.M, c.f), c.expected) << c.name;
    }
}

TEST(TextRevealerString, AlphaRoundsHalvesToEven) {
    // Ten characters wide: the fourth faded one sits at 3 * 25.5 = 76.5, which rounds to 76, not 77.
    const std::string shown = TextRevealer::BuildShownString(U"abcdefghijkl", engine::Color::white(), 0.f, 0, 11, 10);
    // 256 - 76 = 180, which is B4; rounding the half up would give B3.
    EXPECT_NE(shown.find("<color=#FFFFFFB4>d</color>"), std::string::npos) << shown;
}

class Revealer : public ShellTest {
protected:
    // The label text is pasted into JSON as it is, so it can't hold quotes or raw line breaks. No
    // frame runs here, which lets a test call RestartWithText before the component starts.
    TextRevealer& Make(const std::string& labelText = "") {
        WriteTemplate("Revealer", R"({"rect": {}, "components": {"Canvas": {}}, "children": [
            {"name": "Label", "id": "label", "rect": {}, "components": {
                "Text": {"text": ")" + labelText + R"("},
                "TextRevealer": {"_text": "#label"}}}]})");
        engine::GameObject* root = engine::Instantiate(engine::Assets::LoadTemplate("Revealer"));
        label = root->Find("Label")->GetComponent<engine::Text>();
        revealer = root->Find("Label")->GetComponent<TextRevealer>();
        revealer->AllRevealed.AddListener(revealer, [this] { ++allRevealed; });
        return *revealer;
    }
    // Steps until the current reveal ends; the seconds it took.
    double RevealToEnd(double dt = 1.0 / 64.0) {
        double t = 0.0;
        // The limit of 60 s ends the loop if a reveal never finishes, so the checks after it fail
        // instead of the test hanging.
        while (revealer->IsRevealing() && t < 60.0) {
            world.Step(1, dt);
            t += dt;
        }
        return t;
    }

    engine::Text* label = nullptr;
    TextRevealer* revealer = nullptr;
    int allRevealed = 0;
};

} // namespace

TEST_F(Revealer, AHundredCharactersRampUpRunAndSlowDownOverAboutFiveSeconds) {
    Make().RestartWithText(std::string(100, 'x'));
    EXPECT_TRUE(revealer->IsRevealing());
    world.Step(1, 1.0 / 60.0);
    EXPECT_NE(label->text().find("<color=#00000000>"), std::string::npos);  // the rest keeps its place, unseen
    // The frame stepped above is added by hand, because RevealToEnd counts only its own steps.
    const double seconds = (1.0 / 60.0) + RevealToEnd(1.0 / 60.0);
    // 0.75 s of ramp-up, about 2.3 s at full speed, about 1.9 s over the last 22.5 characters
    EXPECT_NEAR(seconds, 4.95, 0.1);
    EXPECT_EQ(allRevealed, 1);
    EXPECT_EQ(label->text(), std::string(100, 'x'));
    EXPECT_TRUE(revealer->IsAllRevealed());
}

TEST_F(Revealer, StopsAfterEachParagraphSkippingItsLineBreaks) {
    Make().RestartWithText("ab\n\ncd");
    RevealToEnd();
    // Two letters and both line breaks count as revealed, so the next paragraph begins at "c". The
    // label text differs: its second break is still inside the hidden tag.
    EXPECT_EQ(revealer->RevealedCharacters(), 4);
    EXPECT_FALSE(revealer->IsAllRevealed());
    EXPECT_EQ(allRevealed, 0);
    EXPECT_EQ(label->text(), "ab\n<color=#00000000>\ncd</color>");
    world.StepSeconds(1.0);  // it waits to be asked
    EXPECT_EQ(revealer->RevealedCharacters(), 4);

    revealer->RevealNextParagraphAsync();
    revealer->RevealNextParagraphAsync();  // ignored while one runs
    RevealToEnd();
    EXPECT_EQ(revealer->RevealedCharacters(), 6);
    EXPECT_EQ(allRevealed, 1);
    revealer->RevealNextParagraphAsync();  // nothing is left
    EXPECT_FALSE(revealer->IsRevealing());
    EXPECT_EQ(allRevealed, 1);
}

TEST_F(Revealer, ShowingEverythingDuringARevealRaisesOnceAndEndsTheReveal) {
    Make().RestartWithText("first line\nsecond line");
    world.StepSeconds(0.3);
    ASSERT_TRUE(revealer->IsRevealing());
    revealer->ShowEverythingWithoutAnimation();
    EXPECT_EQ(allRevealed, 1);
    EXPECT_FALSE(revealer->IsRevealing());
    EXPECT_EQ(label->text(), "first line\nsecond line");
    // Gives a reveal that was not really stopped the time to raise the event again or to overwrite
    // the label.
    world.StepSeconds(3.0);
    EXPECT_EQ(allRevealed, 1);
    EXPECT_EQ(label->text(), "first line\nsecond line");
}

TEST_F(Revealer, ShowsTheNextParagraphAtOnceOnRequest) {
    Make().RestartWithText("ab\ncd");
    world.StepSeconds(0.1);
    revealer->ShowNextParagraphWithoutAnimation();
    EXPECT_FALSE(revealer->IsRevealing());
    EXPECT_EQ(label->text(), "ab\n<color=#00000000>cd</color>");
    // "ab" plus its line break, so the next call begins at "c" and reaches the end of the text.
    EXPECT_EQ(revealer->RevealedCharacters(), 3);
    world.StepSeconds(1.0);
    EXPECT_EQ(label->text(), "ab\n<color=#00000000>cd</color>");  // the stopped reveal stays stopped
    revealer->ShowNextParagraphWithoutAnimation();
    EXPECT_EQ(label->text(), "ab\ncd");
    EXPECT_EQ(allRevealed, 1);
    revealer->ShowNextParagraphWithoutAnimation();
    EXPECT_EQ(allRevealed, 1);
}

TEST_F(Revealer, ARestartDropsTheRevealUnderWay) {
    Make().RestartWithText("a long first text");
    world.StepSeconds(0.4);
    revealer->RestartWithText("ok");
    EXPECT_EQ(revealer->RevealedCharacters(), 0);
    RevealToEnd();
    EXPECT_EQ(label->text(), "ok");
    // The dropped reveal never reports an end; the single event belongs to "ok".
    EXPECT_EQ(allRevealed, 1);
}

TEST_F(Revealer, AnEmptyTextCountsAsRevealedAtOnce) {
    Make().RestartWithText("");
    EXPECT_TRUE(revealer->IsAllRevealed());
    EXPECT_FALSE(revealer->IsRevealing());
    // Raised within RestartWithText itself, before any frame, so listeners have to be attached
    // first, as Make does.
    EXPECT_EQ(allRevealed, 1);
    EXPECT_EQ(label->text(), "");
    revealer->RevealNextParagraphAsync();
    revealer->ShowNextParagraphWithoutAnimation();
    world.StepSeconds(1.0);
    EXPECT_EQ(allRevealed, 1);
}

TEST_F(Revealer, WithoutATextItRevealsTheLabelsOwnWhenItStarts) {
    Make("hello");
    // The component takes over the label's own text on its first frame, since no text was given
    // before that.
    world.Step();
    EXPECT_EQ(revealer->OriginalString(), "hello");
    EXPECT_TRUE(revealer->IsRevealing());
    RevealToEnd();
    EXPECT_EQ(label->text(), "hello");
    EXPECT_EQ(allRevealed, 1);
}
