/*
 * Turns a label's string and style into styled runs and has LayoutText place them. GetRuns feeds
 * the drawn layout and both preferred sizes, so all three start from the same runs, but the
 * preferred sizes take no account of best-fit shrinking. No result is kept here between calls, so
 * each call builds its runs and lays them out anew.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIEnumNames.h"

namespace engine {

Text::Text() { SetColor(Color(0.196f, 0.196f, 0.196f, 1.f)); }

std::vector<TextRun> Text::GetRuns() const {
    TextStyle base;
    base.color = color();
    base.size = static_cast<float>(fontSize);
    base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    // Without rich text, markup shows as typed. Empty text gives no runs, for which LayoutText
    // returns no lines.
    if (!supportRichText) {
        if (_text.empty()) return {};
        return {TextRun{_text, base.color, base.size, base.bold, base.italic}};
    }
    return ParseRichText(_text, base);
}

TextLayoutResult Text::Layout(float pixelsPerUnit) const {
    TextLayoutSettings s;
    s.pixelsPerUnit = pixelsPerUnit;
    s.size = rectTransform().rect().size();
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineSpacing = lineSpacing;
    std::vector<TextRun> runs = GetRuns();
    TextLayoutResult layout = LayoutText(runs, s, UISystem::Measurer());
    if (!bestFit || fontSize <= 0 || layout.Fits()) return layout;
    // Each step scales from this untouched copy, so reductions don't compound. With fontSize 20, a
    // run of size 40 becomes 30 at step 15.
    const std::vector<TextRun> full = runs;
    // Each step costs a full layout. If minFontSize is not below fontSize, the loop is skipped and
    // the full-size layout stands.
    for (int size = fontSize - 1; size >= std::max(1, minFontSize); --size) {
        const float scale = static_cast<float>(size) / static_cast<float>(fontSize);
        for (size_t i = 0; i < runs.size(); ++i) runs[i].size = full[i].size * scale;
        layout = LayoutText(runs, s, UISystem::Measurer());
        if (layout.Fits()) break;
    }
    return layout;
}

float Text::preferredWidth() const {
    TextLayoutSettings s;
    // Lifts the width limit, so only newlines break lines and the widest one is the answer.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing;
    return LayoutText(GetRuns(), s, UISystem::Measurer()).contentSize.x;
}

float Text::preferredHeight() const {
    TextLayoutSettings s;
    s.size = rectTransform().rect().size();
    s.horizontalOverflow = horizontalOverflow;
    // Truncating here would drop the very lines whose height is being asked for.
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.lineSpacing = lineSpacing;
    return LayoutText(GetRuns(), s, UISystem::Measurer()).contentSize.y;
}

void Text::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("text", _text);
    f("richText", supportRichText);
    f("font", font);
    f("fontSize", fontSize);
    f("fontStyle", fontStyle);
    f("lineSpacing", lineSpacing);
    f("alignment", alignment);
    f("horizontalOverflow", horizontalOverflow);
    f("verticalOverflow", verticalOverflow);
    f("bestFit", bestFit);
    f("minFontSize", minFontSize);
}

} // namespace engine
