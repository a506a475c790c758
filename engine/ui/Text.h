#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A text label. The text is kept exactly as set, markup included; the runs it draws come from
// parsing it when rich text is on (the default).
class Text : public Graphic, public ILayoutElement {
public:
    Drawn drawnAs() const noexcept override { return Drawn::Text; }
    static constexpr const char* kDefaultFont = "DejaVuSans";

    Text();

    // content
    const std::string& text() const { return _text; }
    void SetText(std::string value) { _text = std::move(value); }
    bool supportRichText = true;
    // The styled runs of the text (one run of the whole text in the label's style without rich text).
    std::vector<TextRun> GetRuns() const;

    // style
    std::string font = kDefaultFont;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // A text too big for the rect is drawn smaller, down to the smallest size, rather than cut
    // (rich-text sizes shrink in proportion).
    bool bestFit = false;
    int minFontSize = 10;

    // Lines and runs placed in this label's rect at a pixel scale (the canvas scale factor); with
    // best fit, at the largest size from fontSize down to minFontSize that fits (the smallest when
    // none does).
    TextLayoutResult Layout(float pixelsPerUnit) const;

    // layout: the whole text on one line for the width, wrapped at the rect's width for the height
    float preferredWidth() const override;
    float preferredHeight() const override;

    void Reflect(Fields& f) override;

private:
    std::string _text;
};

} // namespace engine
