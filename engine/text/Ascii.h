#pragma once

#include <string>
#include <string_view>

namespace engine {

// Lower-cases the ASCII letters only: names, schemes and hosts compare this way whatever the locale.
inline std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace engine
