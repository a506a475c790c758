#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// One stretch of text drawn in one style. Line breaks stay in the text as '\n'.
struct TextRun {
    std::string text;
    Color color;
    float size = 14.f;  // font size in UI units
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextRun& a, const TextRun& b) {
        return a.text == b.text && a.color == b.color && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
    }
};

struct TextStyle {
    Color color = Color::white();
    float size = 14.f;
    bool bold = false;
    bool italic = false;
};

// The rich-text markup labels understand:
//   <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> ... </color>
//   <size=N> (UI units), <size=N%> (of the surrounding size) ... </size>
//   <b> ... </b>, <i> ... </i>, <noparse> ... </noparse> (shown as written)
// Tags nest. A tag that is malformed or closes nothing open is shown as text, so a typo stays
// visible instead of swallowing words. Neighbouring text of one style forms one run.
std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base);
// The same text with all understood markup removed.
std::string StripRichText(std::string_view markup);
// Makes text that came from a player (a name) show as written inside rich text.
std::string EscapeRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA", "RRGGBB" and a few colour names ("red", "white", ...).
std::optional<Color> ParseHtmlColor(std::string_view text);
// "RRGGBB" and "RRGGBBAA" upper-case hex of a colour.
std::string ToHtmlStringRGB(Color c);
std::string ToHtmlStringRGBA(Color c);

} // namespace engine
