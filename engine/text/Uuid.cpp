/*
 * Builds random UUIDs from four 32-bit draws and checks the textual form of UUIDs.
 */
#include "engine/text/Uuid.h"

#include <cstdint>

#include "engine/core/Random.h"

namespace engine {

std::string NewUuidV4(Random& random) {
    uint8_t bytes[16];
    for (int word = 0; word < 4; ++word) {
        uint32_t v = random.NextU32();
        // Shifts take the lowest byte first, so one seed gives the same id on machines of either
        // byte order.
        for (int b = 0; b < 4; ++b) bytes[word * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    // These bits replace random ones: the third group starts with 4, and the fourth with 8, 9, a
    // or b.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, the ones
        // IsUuid checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0F];
    }
    return out;
}

bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace engine
