#pragma once
#include "engine/text/Utf8.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/RichText.h"

namespace engine {

// Measures text in pixels at a pixel size. The renderer installs one backed by the real font;
// without it an estimate keeps layouts (and tests) deterministic.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float Advance(std::string_view utf8, int pixelSize, bool bold, bool italic) = 0;
    virtual float LineHeight(int pixelSize) = 0;
};

// 0.55 em per character (0.6 bold), lines of 1.17 em.
class EstimateTextMeasurer final : public TextMeasurer {
public:
    float Advance(std::string_view utf8, int pixelSize, bool bold, bool italic) override;
    float LineHeight(int pixelSize) override;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextLayoutSettings {
    float pixelsPerUnit = 1.f;                // UI units to pixels (the canvas scale)
    Vector2 size;                             // the label's rect, UI units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.f;
};

// A piece of a run placed on a line, in pixels from the top left of the label's rect (y down).
struct PlacedRun {
    std::string text;
    Color color;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    float x = 0.f;
    float width = 0.f;
};

struct TextLine {
    std::vector<PlacedRun> runs;
    float y = 0.f;       // top of the line, pixels down from the rect's top
    float height = 0.f;
    float width = 0.f;
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    Vector2 pixelSize;   // of the rect, pixels
    Vector2 contentSize; // width of the widest line and the height of all lines, pixels
    bool cutWord = false;      // a word wider than the line was broken between characters
    bool droppedLines = false; // lines below the rect were left out (vertical truncation)

    // The whole text shows inside the rect: no word broken, no line left out, nothing beyond its
    // edges. Half a pixel of rounding is allowed, and below the text a fifth of a line: a line's
    // height includes the gap under its letters.
    bool Fits() const {
        const float gap = lines.empty() ? 0.f : lines.back().height * 0.2f;
        return !cutWord && !droppedLines && contentSize.x <= pixelSize.x + 0.5f && contentSize.y <= pixelSize.y + 0.5f + gap;
    }
};

// Breaks runs into lines (at spaces; a word wider than the line is broken between characters),
// aligns them and drops the lines below the rect when vertical overflow truncates.
TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& settings,
                            TextMeasurer& measurer);

// Byte length of the first `count` code points.
size_t Utf8PrefixBytes(std::string_view s, size_t count);

} // namespace engine
