/*
 * Builds input events, compares them and converts them to and from a single line of text.
 * InputSystem passes the line of each accepted event to the session recorder, and turns recorded
 * lines back into events through FromLine. Both directions use the same two tables, one for event
 * words and one for key names, so changing an entry makes lines written earlier unreadable.
 * Parsing is strict: a line with a missing, extra or malformed field gives no event at all, not a
 * partly filled one.
 */
#include "engine/input/InputEvent.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace engine {

// --- key names ------------------------------------------------------------------------------

namespace {

// Indexed by the KeyCode value, so ENGINE_KEY_CODES must list the names in the order of the enum's
// values.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
#define ENGINE_KEY_NAME(name) #name,
    ENGINE_KEY_CODES(ENGINE_KEY_NAME)
#undef ENGINE_KEY_NAME
};

} // namespace

// A value outside the table, Count included, gives an empty view instead of reading past the end.
std::string_view KeyCodeName(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

// A linear scan for an exact match, so upper and lower case matter.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (size_t i = 0; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

// --- building -------------------------------------------------------------------------------

namespace {

// The fields a pointer event does not use keep their defaults; operator== ignores them.
InputEvent MakePointerEvent(InputEventType type, int id, Vector2 position) {
    InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = position;
    return e;
}

} // namespace

InputEvent InputEvent::PointerDown(int id, Vector2 p) { return MakePointerEvent(InputEventType::PointerDown, id, p); }
InputEvent InputEvent::PointerMove(int id, Vector2 p) { return MakePointerEvent(InputEventType::PointerMove, id, p); }
InputEvent InputEvent::PointerUp(int id, Vector2 p) { return MakePointerEvent(InputEventType::PointerUp, id, p); }
InputEvent InputEvent::PointerCancel(int id, Vector2 p) { return MakePointerEvent(InputEventType::PointerCancel, id, p); }

InputEvent InputEvent::Wheel(Vector2 scroll) {
    InputEvent e;
    e.type = InputEventType::Wheel;
    e.scroll = scroll;
    return e;
}

InputEvent InputEvent::KeyDown(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    return e;
}

InputEvent InputEvent::KeyUp(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = key;
    return e;
}

// Takes the bytes as they are; broken UTF-8 is replaced later, when InputSystem accepts the event.
InputEvent InputEvent::Text(std::string utf8) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = std::move(utf8);
    return e;
}

InputEvent InputEvent::Focus(bool focused) {
    InputEvent e;
    e.type = InputEventType::Focus;
    e.focused = focused;
    return e;
}

bool operator==(const InputEvent& a, const InputEvent& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel:
            // Plain float comparison: -0 equals 0, and an event with a NaN coordinate does not
            // even equal itself.
            return a.pointerId == b.pointerId && a.position.x == b.position.x && a.position.y == b.position.y;
        case InputEventType::Wheel: return a.scroll.x == b.scroll.x && a.scroll.y == b.scroll.y;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: return a.key == b.key;
        case InputEventType::Text: return a.text == b.text;
        case InputEventType::Focus: return a.focused == b.focused;
    }
    return false;
}

// --- text form ------------------------------------------------------------------------------

namespace {

struct TypeWord {
    InputEventType type;
    std::string_view word;
};

// Each type needs an entry here, or ToLine writes no leading word and FromLine cannot recognise
// the line. A word must not contain whitespace, because FromLine splits the line on it.
constexpr TypeWord kTypeWords[] = {
    {InputEventType::PointerDown, "down"},   {InputEventType::PointerMove, "move"},
    {InputEventType::PointerUp, "up"},       {InputEventType::PointerCancel, "cancel"},
    {InputEventType::Wheel, "wheel"},        {InputEventType::KeyDown, "key-down"},
    {InputEventType::KeyUp, "key-up"},       {InputEventType::Text, "text"},
    {InputEventType::Focus, "focus"},
};

// Writes its own leading space, so callers add none: 120.5 becomes " 120.5". std::to_chars ignores
// the locale, so the decimal separator is a point on every machine.
void AppendLineFloat(std::string& out, float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    if (ec == std::errc()) out.append(buf, end);
    else out.push_back('0');
}

// The parameter must be unsigned: as a negative char, every byte from 0x80 up would pass the <=
// 0x20 test. Those bytes stay unescaped, so non-ASCII UTF-8 appears in the line as it is. '%' is
// escaped so that a '%' in a written line can only begin an escape.
bool NeedsTextEscape(unsigned char c) { return c <= 0x20 || c == '%' || c == 0x7F; }

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (NeedsTextEscape(c)) {
            out.push_back('%');
            // High four bits first, then the low four: a space is 0x20 and becomes "%20", and '%'
            // itself is 0x25 and becomes "%25".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses AppendEscaped and also accepts lower-case hex digits. On failure, out holds whatever
// was decoded so far, so the caller must discard it.
bool UnescapeText(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Both digits must exist: "%20" has size 3 and passes with i = 0, while "%2" has size 2
        // and fails.
        if (i + 2 >= in.size()) return false;
        int hi = HexDigitValue(in[i + 1]), lo = HexDigitValue(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // For "%41" this is 4 * 16 + 1 = 65, the letter 'A'. The loop's own ++i then steps past
        // the last digit.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// The words are views into the line and are valid only as long as its characters are. Runs of
// whitespace count as one separator.
std::vector<std::string_view> SplitLineWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
        size_t start = i;
        while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) ++i;
        // After trailing whitespace the second scan finds nothing, and this test keeps an empty
        // word out of the list.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseLineFloat(std::string_view s, float& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end check rejects trailing characters, as in "12px". The isfinite check is needed
    // because std::from_chars also reads "inf" and "nan".
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The whole word must be a number that fits an int: "12.5" stops at the point and fails, and an
// overflowing value sets ec.
bool ParseLineInt(std::string_view s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Lets each check in FromLine report and leave in one statement; error may be null when the caller
// wants no reason.
std::optional<InputEvent> FailLine(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

} // namespace

std::string InputEvent::ToLine() const {
    std::string out;
    for (const auto& tw : kTypeWords) {
        if (tw.type == type) out = tw.word;
    }
    switch (type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel:
            out += ' ';
            out += std::to_string(pointerId);
            AppendLineFloat(out, position.x);
            AppendLineFloat(out, position.y);
            break;
        case InputEventType::Wheel:
            AppendLineFloat(out, scroll.x);
            AppendLineFloat(out, scroll.y);
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            out += ' ';
            out += KeyCodeName(key);
            break;
        case InputEventType::Text:
            // Empty text is written as the bare word "text", without a trailing space, and
            // FromLine reads that back as empty text.
            if (!text.empty()) {
                out += ' ';
                AppendEscaped(out, text);
            }
            break;
        case InputEventType::Focus: out += focused ? " 1" : " 0"; break;
    }
    return out;
}

// The first word selects the type, and that type's case then checks the number of words before it
// reads any of them by index.
std::optional<InputEvent> InputEvent::FromLine(std::string_view line, std::string* error) {
    const auto words = SplitLineWords(line);
    if (words.empty()) return FailLine(error, "empty input line");
    const TypeWord* kind = nullptr;
    for (const auto& tw : kTypeWords) {
        if (tw.word == words[0]) kind = &tw;
    }
    if (!kind) return FailLine(error, "unknown input event '" + std::string(words[0]) + "'");

    InputEvent e;
    e.type = kind->type;
    auto expectWords = [&](size_t n) { return words.size() == n; };
    const std::string name(kind->word);
    switch (e.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerMove:
        case InputEventType::PointerUp:
        case InputEventType::PointerCancel:
            if (!expectWords(4)) return FailLine(error, name + " needs a pointer id, x and y");
            // InputSystem also refuses negative ids, so such a line is turned away here with a
            // reason.
            if (!ParseLineInt(words[1], e.pointerId) || e.pointerId < 0) {
                return FailLine(error, name + " has a bad pointer id '" + std::string(words[1]) + "'");
            }
            if (!ParseLineFloat(words[2], e.position.x) || !ParseLineFloat(words[3], e.position.y)) {
                return FailLine(error, name + " has a bad position");
            }
            return e;
        case InputEventType::Wheel:
            if (!expectWords(3) || !ParseLineFloat(words[1], e.scroll.x) || !ParseLineFloat(words[2], e.scroll.y)) {
                return FailLine(error, "wheel needs two finite numbers");
            }
            return e;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            if (!expectWords(2)) return FailLine(error, name + " needs a key name");
            auto key = KeyCodeFromName(words[1]);
            // None may be a name in the table, but it is not a key that can be pressed.
            if (!key || *key == KeyCode::None) return FailLine(error, "unknown key '" + std::string(words[1]) + "'");
            e.key = *key;
            return e;
        }
        case InputEventType::Text:
            // An unescaped space in the text would make a third word, so "text a b" is refused
            // rather than cut to "a".
            if (words.size() > 2) return FailLine(error, "text must be escaped into one word");
            if (words.size() == 2 && !UnescapeText(words[1], e.text)) return FailLine(error, "text has a bad escape");
            return e;
        case InputEventType::Focus:
            if (!expectWords(2) || (words[1] != "0" && words[1] != "1")) return FailLine(error, "focus needs 0 or 1");
            e.focused = words[1] == "1";
            return e;
    }
    // Each named type returns from its own case, so this is reached only by a type value outside
    // the enum.
    return FailLine(error, "unknown input event");
}

} // namespace engine
