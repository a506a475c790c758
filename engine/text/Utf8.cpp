/*
 * Decodes, measures, cuts and encodes UTF-8, and converts it to and from UTF-16. The functions
 * that read UTF-8 walk the text through DecodeAt, so they agree on where a character starts and on
 * what counts as malformed. It reports a length of at least one byte even on failure, which keeps
 * their loops moving. Encoding goes through Utf8Append, which replaces values that UTF-8 cannot
 * carry.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace engine {
namespace {

// Reads one character at `pos`: its code point and its length in bytes (1 for an invalid byte,
// with the replacement character).
struct Decoded {
    char32_t codePoint;
    size_t length;
    // Tells a malformed byte from a U+FFFD properly encoded in the text, since both give the same
    // code point.
    bool valid;
};

// The position must lie inside the text, as the first byte is read without a check. The bytes E2
// 82 AC, for example, collect 0x2, then 0x82, then 0x20AC.
Decoded DecodeAt(std::string_view s, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1, true};
    size_t length;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return {kReplacementCharacter, 1, false};
    }
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (pos + length > s.size()) return {kReplacementCharacter, 1, false};
    for (size_t i = 1; i < length; ++i) {
        uint8_t b = byte(pos + i);
        // Only the lead byte is consumed on failure, so the byte that broke the sequence is
        // decoded afresh: E2 82 41 gives two replacement characters and then "A".
        if ((b & 0xC0) != 0x80) return {kReplacementCharacter, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum for each length catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {kReplacementCharacter, 1, false};
    return {cp, length, true};
}

} // namespace

bool Utf8IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        Decoded d = DecodeAt(text, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::u32string Utf8Decode(std::string_view text) {
    std::u32string out;
    // Each byte yields at most one code point, so this reservation is never outgrown.
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Decoded d = DecodeAt(text, pos);
        out += d.codePoint;
        pos += d.length;
    }
    return out;
}

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) pos += DecodeAt(text, pos).length;
    return count;
}

void Utf8Append(std::string& out, char32_t cp) {
    // Done first, so the branches below see only values that can be encoded. U+00E9, for instance,
    // takes the two-byte branch and becomes C3 A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) Utf8Append(out, cp);
    return out;
}

// Malformed bytes are counted as one character each but copied unchanged, not replaced.
std::string Utf8Truncate(std::string_view text, size_t maxCharacters) {
    size_t pos = 0;
    for (size_t count = 0; pos < text.size() && count < maxCharacters; ++count) pos += DecodeAt(text, pos).length;
    return std::string(text.substr(0, pos));
}

std::string Utf8TruncateBytes(std::string_view text, size_t maxBytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos + DecodeAt(text, pos).length;
        // Tests the end of the next character before accepting it: a limit of 2 on "a" followed by
        // a two-byte character keeps only "a".
        if (next > maxBytes) break;
        pos = next;
    }
    return std::string(text.substr(0, pos));
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Decoded d = DecodeAt(text, pos);
        pos += d.length;
        char32_t cp = d.codePoint;
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // The 20 bits left after the subtraction are split in two: U+1F600 leaves 0xF600 and
            // gives D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (cp >> 10));
            out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // The next unit is consumed only if it completes the pair; otherwise it gets its own turn
        // in the loop.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            char32_t low = text[++i];
            Utf8Append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            Utf8Append(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

} // namespace engine
