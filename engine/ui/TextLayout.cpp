/*
 * Breaks styled runs into lines and places them in a rect, working in pixels. LayoutText cuts the
 * runs into words, groups of spaces and newlines, then feeds these to a LineBuilder, which joins
 * pieces of the same look and tracks the pen position. Lines that overflow the height may then be
 * dropped before the rest are aligned. Widths and line heights come from the measurer passed in,
 * so the breaks are only as exact as it is. Tokens point into the caller's runs, while the
 * finished lines hold their own copies of the text.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx), so a cut never
// splits a character. For the bytes C3 A9 21, a count of 1 gives 2 and a count of 2 gives 3. A
// count past the end gives the whole length.
size_t Utf8PrefixBytes(std::string_view s, size_t count) {
    size_t i = 0;
    while (i < s.size() && count > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return i;
}

// Treats all characters as equally wide: ten at size 20 take 110 pixels, or 120 in bold.
float EstimateTextMeasurer::Advance(std::string_view utf8, int pixelSize, bool bold, bool /*italic*/) {
    return static_cast<float>(Utf8Length(utf8)) * static_cast<float>(pixelSize) * (bold ? 0.6f : 0.55f);
}

float EstimateTextMeasurer::LineHeight(int pixelSize) { return std::ceil(static_cast<float>(pixelSize) * 1.17f); }

namespace {

enum class TokenKind { Word, Space, Newline };

struct Token {
    TokenKind kind;
    std::string_view text;
    const TextRun* run;
    int px;
};

struct LineBuilder {
    TextMeasurer& measurer;
    float lineSpacing;
    std::vector<TextLine> lines;
    TextLine current;
    float x = 0.f;
    float trailingSpace = 0.f;  // width of spaces at the end of the current line
    int lastPx = 0;

    void Append(const Token& t, std::string_view text, float width) {
        auto& runs = current.runs;
        // Neighbours of the same look merge, so two words and the space between them become one
        // run.
        if (!runs.empty() && runs.back().pixelSize == t.px && runs.back().color == t.run->color &&
            runs.back().bold == t.run->bold && runs.back().italic == t.run->italic) {
            runs.back().text.append(text);
            runs.back().width += width;
        } else {
            runs.push_back({std::string(text), t.run->color, t.px, t.run->bold, t.run->italic, x, width});
        }
        x += width;
        lastPx = t.px;
        float h = measurer.LineHeight(t.px) * lineSpacing;
        current.height = std::max(current.height, h);
        trailingSpace = t.kind == TokenKind::Space ? trailingSpace + width : 0.f;
    }

    void Finish(int emptyLinePx) {
        // A line without pieces takes the height of the given size, so blank lines still take up
        // room.
        if (current.height <= 0.f) current.height = measurer.LineHeight(emptyLinePx) * lineSpacing;
        // Spaces at the end stay in the runs but not in the width, or they would push centred and
        // right-aligned text to the left.
        current.width = x - trailingSpace;
        lines.push_back(std::move(current));
        current = TextLine{};
        x = 0.f;
        trailingSpace = 0.f;
    }
};

} // namespace

TextLayoutResult LayoutText(const std::vector<TextRun>& runs, const TextLayoutSettings& s, TextMeasurer& measurer) {
    TextLayoutResult result;
    const float ppu = s.pixelsPerUnit > 0.f ? s.pixelsPerUnit : 1.f;
    result.pixelSize = {s.size.x * ppu, s.size.y * ppu};
    const float maxWidth = s.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(0.f, result.pixelSize.x)
                                                                            : std::numeric_limits<float>::infinity();

    std::vector<Token> tokens;
    int firstPx = 0;
    for (const TextRun& run : runs) {
        // Sizes are whole pixels and at least 1: size 14 at a scale of 1.5 becomes 21.
        int px = std::max(1, static_cast<int>(std::lround(run.size * ppu)));
        if (firstPx == 0) firstPx = px;
        std::string_view text = run.text;
        size_t i = 0;
        while (i < text.size()) {
            // Testing single bytes is enough, since no byte of a multi-byte UTF-8 character equals
            // an ASCII space or newline.
            char c = text[i];
            size_t j = i + 1;
            TokenKind kind;
            if (c == '\n') {
                kind = TokenKind::Newline;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                kind = TokenKind::Space;
                while (j < text.size() && (text[j] == ' ' || text[j] == '\t' || text[j] == '\r')) ++j;
            } else {
                kind = TokenKind::Word;
                while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != '\t' && text[j] != '\r') ++j;
            }
            tokens.push_back({kind, text.substr(i, j - i), &run, px});
            i = j;
        }
    }
    if (tokens.empty()) return result;

    LineBuilder b{measurer, s.lineSpacing > 0.f ? s.lineSpacing : 1.f, {}, {}};
    b.lastPx = firstPx;
    bool wrapped = false;  // the current line began with a wrap: leading spaces are dropped
    for (const Token& t : tokens) {
        if (t.kind == TokenKind::Newline) {
            b.Finish(t.px);
            wrapped = false;
            continue;
        }
        if (t.kind == TokenKind::Space) {
            if (wrapped && b.x == 0.f) continue;
            std::string_view sp = t.text;
            // A tab or carriage return becomes one plain space.
            std::string spaces(sp.size(), ' ');
            b.Append(t, spaces, measurer.Advance(spaces, t.px, t.run->bold, t.run->italic));
            continue;
        }
        std::string_view word = t.text;
        float w = measurer.Advance(word, t.px, t.run->bold, t.run->italic);
        // Wraps only when the line already holds more than spaces; otherwise an overlong word
        // would leave an empty line before being cut. Each run is split on its own, so a line can
        // also break where the style changes inside a word. The 0.01 absorbs float rounding.
        if (b.x - b.trailingSpace > 0.f && b.x + w > maxWidth + 0.01f) {
            b.Finish(t.px);
            wrapped = true;
        }
        // A word longer than a whole line is cut between characters.
        while (w > maxWidth + 0.01f && Utf8Length(word) > 1) {
            // Starting at 1 takes at least one character per pass, so the loop ends even at zero
            // width. At 11 pixels a character and a width of 25, a five-character word is cut into
            // 2, 2 and 1.
            size_t n = Utf8Length(word), fit = 1;
            while (fit < n) {
                size_t bytes = Utf8PrefixBytes(word, fit + 1);
                if (b.x + measurer.Advance(word.substr(0, bytes), t.px, t.run->bold, t.run->italic) > maxWidth + 0.01f) break;
                ++fit;
            }
            size_t bytes = Utf8PrefixBytes(word, fit);
            std::string_view head = word.substr(0, bytes);
            b.Append(t, head, measurer.Advance(head, t.px, t.run->bold, t.run->italic));
            b.Finish(t.px);
            result.cutWord = true;
            wrapped = true;
            word = word.substr(bytes);
            w = measurer.Advance(word, t.px, t.run->bold, t.run->italic);
        }
        if (!word.empty()) b.Append(t, word, w);
    }
    // Closes the last line. Text ending in a newline gets an empty one here, as tall as the last
    // piece added.
    b.Finish(b.lastPx);

    // Vertical truncation keeps whole lines that fit, and always the first, so a label that is a
    // little too small still shows something.
    std::vector<TextLine>& lines = b.lines;
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float y = 0.f;
        size_t keep = 0;
        for (; keep < lines.size(); ++keep) {
            // Half a pixel of overflow is tolerated. With lines of 17 in a height of 50, the third
            // would end at 51, so two are kept.
            if (keep > 0 && y + lines[keep].height > result.pixelSize.y + 0.5f) break;
            y += lines[keep].height;
        }
        result.droppedLines = std::max<size_t>(keep, 1) < lines.size();
        lines.resize(std::max<size_t>(keep, 1));
    }

    // Relies on the numeric order of TextAnchor, three columns to a row: 5 gives column 2 and row
    // 1, right-aligned and vertically centred.
    int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float total = 0.f, widest = 0.f;
    for (auto& line : lines) {
        total += line.height;
        widest = std::max(widest, line.width);
    }
    // Free space is shared by row: height 100 with 40 of text starts at 30 in the middle row. Text
    // taller than the rect gives a negative start there and overflows both ends equally.
    float y = (result.pixelSize.y - total) * (row * 0.5f);
    for (auto& line : lines) {
        line.y = y;
        y += line.height;
        float dx = (result.pixelSize.x - line.width) * (col * 0.5f);
        for (auto& r : line.runs) r.x += dx;
    }
    result.contentSize = {widest, total};
    result.lines = std::move(lines);
    return result;
}

} // namespace engine
