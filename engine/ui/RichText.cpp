/*
 * Parses rich-text markup into styled runs and converts colours to and from their text form. Walk
 * is the shared core: it scans for tags with ReadTag, keeps a stack of nested styles and hands
 * each stretch of shown text to a callback. ParseRichText collects those stretches into runs,
 * while StripRichText joins the text and ignores the style, so both agree on what counts as a tag.
 * EscapeRichText relies on the same scanning rules to make foreign text come out as written.
 */
#include "engine/ui/RichText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    const char* name;
    Color color;
};
constexpr NamedColor kNamedColors[] = {
    {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},  {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},    {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},    {"magenta", {1, 0, 1, 1}},
};

// Folds ASCII letters only, so the result does not depend on the locale.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::optional<float> ParseFloat(std::string_view s) {
    // The view need not end in a zero, which strtof requires, so the text is copied; 31 characters
    // plus the terminator fill the buffer.
    if (s.empty() || s.size() > 31) return std::nullopt;
    char buf[32];
    s.copy(buf, s.size());
    buf[s.size()] = '\0';
    char* end = nullptr;
    float v = std::strtof(buf, &end);
    // Trailing characters such as the "px" in "12px" make the whole value invalid, as do infinity
    // and NaN.
    if (end != buf + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

enum class TagKind { None, Color, Size, Bold, Italic, NoParse };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    std::string_view value;
    size_t length = 0;  // characters the tag takes, '<' to '>'
};

// Reads the tag at markup[pos] == '<'; kind None when it is not one we understand.
Tag ReadTag(std::string_view markup, size_t pos) {
    Tag tag;
    size_t close = markup.find('>', pos + 1);
    if (close == std::string_view::npos) return tag;
    std::string_view body = markup.substr(pos + 1, close - pos - 1);
    // Another '<' before the '>' means this one is plain text. In "1 < 2 <b>x</b>" the first '<'
    // would otherwise swallow the real tag.
    if (body.find('<') != std::string_view::npos) return tag;
    tag.length = close - pos + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::string_view name = body, value;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = body.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
    }
    if (tag.closing && !value.empty()) return tag;
    if (EqualsNoCase(name, "color")) tag.kind = TagKind::Color;
    else if (EqualsNoCase(name, "size")) tag.kind = TagKind::Size;
    else if (EqualsNoCase(name, "b")) tag.kind = TagKind::Bold;
    else if (EqualsNoCase(name, "i")) tag.kind = TagKind::Italic;
    else if (EqualsNoCase(name, "noparse")) tag.kind = TagKind::NoParse;
    bool needsValue = tag.kind == TagKind::Color || tag.kind == TagKind::Size;
    // An opening color or size needs a value and the other tags must not have one, so "<size>" and
    // "<b=1>" are both refused.
    if (!tag.closing && needsValue != !value.empty()) tag.kind = TagKind::None;
    tag.value = value;
    return tag;
}

// Walks the markup, calling text(segment, style) for shown text in order.
template <class OnText>
void Walk(std::string_view markup, const TextStyle& base, OnText&& text) {
    // The stack holds the base style plus one entry per open tag, so it is one longer than the
    // list of open kinds and back() stays valid.
    std::vector<TextStyle> stack{base};
    std::vector<TagKind> open;
    size_t i = 0, segmentStart = 0;
    auto flush = [&](size_t end) {
        if (end > segmentStart) text(markup.substr(segmentStart, end - segmentStart), stack.back());
    };
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        Tag tag = ReadTag(markup, i);
        bool understood = false;
        if (tag.kind == TagKind::NoParse && !tag.closing) {
            // Nothing inside is read as a tag; the search looks just for the closing text. Without
            // one, the rest of the markup is shown as written.
            size_t end = markup.find("</noparse>", i + tag.length);
            flush(i);
            size_t textEnd = end == std::string_view::npos ? markup.size() : end;
            if (textEnd > i + tag.length) text(markup.substr(i + tag.length, textEnd - i - tag.length), stack.back());
            i = end == std::string_view::npos ? markup.size() : end + 10;
            segmentStart = i;
            continue;
        }
        if (tag.kind != TagKind::None && tag.kind != TagKind::NoParse) {
            if (tag.closing) {
                // Only the innermost open tag can be closed. In "<b><i>x</b>" the closing b does
                // not match the open i, so it is shown as text.
                if (!open.empty() && open.back() == tag.kind) {
                    flush(i);
                    open.pop_back();
                    stack.pop_back();
                    understood = true;
                }
            } else {
                TextStyle next = stack.back();
                bool ok = true;
                switch (tag.kind) {
                case TagKind::Color:
                    if (auto c = ParseHtmlColor(tag.value)) next.color = *c;
                    else ok = false;
                    break;
                case TagKind::Size: {
                    std::string_view v = tag.value;
                    bool percent = !v.empty() && v.back() == '%';
                    if (percent) v.remove_suffix(1);
                    auto n = ParseFloat(v);
                    if (!n || *n < 0.f) ok = false;
                    else next.size = percent ? stack.back().size * *n / 100.f : *n;
                    break;
                }
                case TagKind::Bold: next.bold = true; break;
                case TagKind::Italic: next.italic = true; break;
                default: ok = false; break;
                }
                if (ok) {
                    // Text before the tag must go out before the push, since flush uses the style
                    // on top of the stack.
                    flush(i);
                    stack.push_back(next);
                    open.push_back(tag.kind);
                    understood = true;
                }
            }
        }
        if (understood) {
            i += tag.length;
            segmentStart = i;
        } else {
            // Steps over the '<' alone and leaves segmentStart where it is, so the rejected tag
            // becomes part of the shown text and later characters are still scanned.
            ++i;
        }
    }
    flush(markup.size());
}

} // namespace

std::optional<Color> ParseHtmlColor(std::string_view s) {
    for (auto& named : kNamedColors) {
        if (EqualsNoCase(s, named.name)) return named.color;
    }
    if (!s.empty() && s[0] == '#') s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return std::nullopt;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes 255, 128, 0,
    // 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i / 2] = hi * 16 + lo;
    }
    return Color::FromBytes(static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                            static_cast<uint8_t>(bytes[2]), static_cast<uint8_t>(bytes[3]));
}

std::string ToHtmlStringRGB(Color c) { return ToHtmlStringRGBA(c).substr(0, 6); }

std::string ToHtmlStringRGBA(Color c) {
    // Channels outside 0..1 are clamped so that each fits two digits; 0.5 gives 127.5, which
    // rounds to 128 and prints as "80".
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(v) * 255.f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

std::vector<TextRun> ParseRichText(std::string_view markup, const TextStyle& base) {
    std::vector<TextRun> runs;
    Walk(markup, base, [&](std::string_view segment, const TextStyle& style) {
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Equal neighbours are merged, so tags without effect do not split the text:
            // "a<b></b>b" yields the single run "ab".
            if (last.color == style.color && last.size == style.size && last.bold == style.bold &&
                last.italic == style.italic) {
                last.text.append(segment);
                return;
            }
        }
        runs.push_back({std::string(segment), style.color, style.size, style.bold, style.italic});
    });
    return runs;
}

std::string StripRichText(std::string_view markup) {
    std::string out;
    Walk(markup, TextStyle{}, [&](std::string_view segment, const TextStyle&) { out.append(segment); });
    return out;
}

std::string EscapeRichText(std::string_view text) {
    // Without a '<' no tag can begin, so the text needs no wrapping.
    if (text.find('<') == std::string_view::npos) return std::string(text);
    // A closing noparse inside the text would end the protection early: split it.
    std::string out = "<noparse>";
    size_t pos = 0;
    while (true) {
        size_t hit = text.find("</noparse>", pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        // Ends the protection, shows a lone '<' outside it, then reopens it for the remaining
        // "/noparse>". The lone '<' is safe from being read as a tag because another '<' follows
        // before the next '>'.
        out.append("</noparse><<noparse>/noparse>");
        pos = hit + 10;
    }
    out.append(text.substr(pos));
    out.append("</noparse>");
    return out;
}

} // namespace engine
