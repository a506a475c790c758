#pragma once
#include <string>
#include <string_view>

namespace game {

// Digests for names that must not change between runs (cached file names).
class SecurityHelper {
public:
    // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits (as Converter::Md5Sum).
    static std::string Md5Sum(std::string_view text);
};

} // namespace game
