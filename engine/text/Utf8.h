#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 text helpers. Texts come from data files, saves and the keyboard, so none of these trusts
// its input: each byte that does not begin a well-formed sequence (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) counts as one
// character and decodes to U+FFFD.

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// validation and decoding
bool Utf8IsValid(std::string_view text);
std::u32string Utf8Decode(std::string_view text);
// Number of characters (code points).
size_t Utf8Length(std::string_view text);

// encoding; a surrogate or a value above U+10FFFF is written as U+FFFD
void Utf8Append(std::string& out, char32_t codePoint);
std::string Utf8Encode(std::u32string_view codePoints);

// truncation on a character boundary
// The first `maxCharacters` characters.
std::string Utf8Truncate(std::string_view text, size_t maxCharacters);
// The longest prefix of at most `maxBytes` bytes that does not cut a character.
std::string Utf8TruncateBytes(std::string_view text, size_t maxBytes);

// UTF-16 (for byte formats that store text as 16-bit units); unpaired surrogates become U+FFFD
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace engine
