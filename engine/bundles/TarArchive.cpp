/*
 * Reads and writes ustar archives held wholly in memory. Both directions work in 512-byte blocks:
 * a header, then the content padded to a full block, with zero blocks at the end. The reader
 * checks each header's checksum, magic and size before it uses the name or copies content, and
 * gives up on the whole archive at the first problem. The writer fills in the checksum last, since
 * it covers the other header fields.
 */
#include "engine/bundles/TarArchive.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

constexpr size_t kBlock = 512;

// Offsets and widths of the ustar header fields.
constexpr size_t kName = 0, kNameLen = 100;
constexpr size_t kMode = 100, kUid = 108, kGid = 116, kSize = 124, kSizeLen = 12, kMtime = 136;
constexpr size_t kChecksum = 148, kChecksumLen = 8;
constexpr size_t kType = 156;
constexpr size_t kMagic = 257, kVersion = 263;
constexpr size_t kPrefix = 345, kPrefixLen = 155;

// A name that fills its field has no NUL after it, so the width must end the scan as well.
std::string Field(const char* header, size_t offset, size_t width) {
    size_t length = 0;
    while (length < width && header[offset + length] != '\0') ++length;
    return std::string(header + offset, length);
}

// An octal number field (spaces or NULs around it); false when it is not one.
bool ParseOctal(const char* header, size_t offset, size_t width, uint64_t& out) {
    size_t i = 0;
    while (i < width && header[offset + i] == ' ') ++i;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < width; ++i) {
        char c = header[offset + i];
        if (c == '\0' || c == ' ') break;
        if (c < '0' || c > '7') return false;
        // Tested before the shift, which would otherwise push the top bits out and yield a small,
        // wrong number.
        if (value > (UINT64_MAX >> 3)) return false;
        value = (value << 3) | static_cast<uint64_t>(c - '0');
        ++digits;
    }
    // After the first space or NUL only padding may follow, so "12 7" is refused rather than read
    // as 12.
    for (; i < width; ++i) {
        if (header[offset + i] != '\0' && header[offset + i] != ' ') return false;
    }
    // A blank field is an error, not zero.
    if (digits == 0) return false;
    out = value;
    return true;
}

// The checksum field itself counts as eight spaces, so the sum is the same before and after it is
// filled in. Bytes are added as unsigned, because plain char may be signed and would change the
// sum for non-ASCII names.
uint64_t HeaderChecksum(const char* header) {
    uint64_t sum = 0;
    for (size_t i = 0; i < kBlock; ++i) {
        bool inChecksumField = i >= kChecksum && i < kChecksum + kChecksumLen;
        sum += inChecksumField ? static_cast<unsigned char>(' ') : static_cast<unsigned char>(header[i]);
    }
    return sum;
}

bool AllZero(const char* block) {
    for (size_t i = 0; i < kBlock; ++i) {
        if (block[i] != '\0') return false;
    }
    return true;
}

// Fills the digits from the right, three bits at a time: 10 in a field of width 8 becomes
// "0000012" and a NUL. The value must fit in width-1 octal digits.
void PutOctal(char* header, size_t offset, size_t width, uint64_t value) {
    // width-1 digits and a NUL, as ustar writers do.
    std::string digits(width - 1, '0');
    for (size_t i = width - 1; i-- > 0;) {
        digits[i] = static_cast<char>('0' + (value & 7));
        value >>= 3;
    }
    std::memcpy(header + offset, digits.data(), width - 1);
    header[offset + width - 1] = '\0';
}

} // namespace

std::optional<std::vector<ArchiveEntry>> ReadTarArchive(std::string_view archive, std::string& error,
                                                        size_t maxEntries) {
    std::vector<ArchiveEntry> entries;
    size_t at = 0;
    while (true) {
        // Also catches a last entry whose padding is cut off, where `at` has moved beyond the end.
        if (at + kBlock > archive.size()) {
            error = "the archive ends inside a header (no end marker)";
            return std::nullopt;
        }
        const char* header = archive.data() + at;
        // Must come before the checksum test, which a zero block fails for lack of digits. Reading
        // stops here; later bytes are not looked at.
        if (AllZero(header)) break;  // the end marker
        uint64_t stored = 0, size = 0;
        if (!ParseOctal(header, kChecksum, kChecksumLen, stored) || stored != HeaderChecksum(header)) {
            error = "a header at byte " + std::to_string(at) + " has a bad checksum";
            return std::nullopt;
        }
        if (std::memcmp(header + kMagic, "ustar", 5) != 0) {
            error = "a header at byte " + std::to_string(at) + " is not a ustar header";
            return std::nullopt;
        }
        if (!ParseOctal(header, kSize, kSizeLen, size)) {
            error = "a header at byte " + std::to_string(at) + " has a bad size";
            return std::nullopt;
        }
        std::string name = Field(header, kName, kNameLen);
        std::string prefix = Field(header, kPrefix, kPrefixLen);
        if (!prefix.empty()) name = prefix + "/" + name;
        while (name.starts_with("./")) name.erase(0, 2);
        const char type = header[kType];
        at += kBlock;
        // The subtraction cannot wrap, because the test at the top of the loop put the whole
        // header inside the archive.
        if (size > archive.size() - at) {
            error = "the entry '" + name + "' runs past the end of the archive";
            return std::nullopt;
        }
        // A NUL type is how older tar writers mark a regular file.
        if (type == '0' || type == '\0') {
            if (entries.size() >= maxEntries) {
                error = "the archive holds more than " + std::to_string(maxEntries) + " files";
                return std::nullopt;
            }
            entries.push_back({name, std::string(archive.substr(at, size))});
        } else if (type == '5') {
            if (size != 0) {
                error = "the folder entry '" + name + "' has content";
                return std::nullopt;
            }
        } else {
            error = "the entry '" + name + "' is neither a file nor a folder (type '" + std::string(1, type) + "')";
            return std::nullopt;
        }
        // Rounds up to whole blocks: 700 bytes advance by 1211 / 512 * 512 = 1024, and an empty
        // file by 0.
        at += (size + kBlock - 1) / kBlock * kBlock;
    }
    return entries;
}

std::string WriteTarArchive(const std::vector<ArchiveEntry>& entries, std::string& error) {
    std::string out;
    for (const ArchiveEntry& e : entries) {
        // Zeroed so that short names end in a NUL and unused fields stay empty.
        char header[kBlock] = {};
        std::string name = e.name, prefix;
        if (name.size() > kNameLen) {
            // Split at the last slash the prefix field can hold: that leaves the shortest name.
            size_t cut = name.rfind('/', kPrefixLen);
            // The search starts at index 155, so the prefix always fits. A 180-character name with
            // its last usable slash at 120 splits into a prefix of 120 and a name of 59; the slash
            // is not stored, as the reader puts it back.
            if (cut == std::string::npos || cut == 0 || name.size() - cut - 1 > kNameLen) {
                error = "the name '" + e.name + "' is too long for a ustar archive";
                return {};
            }
            prefix = name.substr(0, cut);
            name = name.substr(cut + 1);
        }
        // Catches an empty name, including the one left when a long name is split at its final
        // slash.
        if (name.empty() || name.size() > kNameLen || prefix.size() > kPrefixLen) {
            error = "the name '" + e.name + "' does not fit a ustar archive";
            return {};
        }
        std::memcpy(header + kName, name.data(), name.size());
        PutOctal(header, kMode, 8, 0644);
        PutOctal(header, kUid, 8, 0);
        PutOctal(header, kGid, 8, 0);
        PutOctal(header, kSize, kSizeLen, e.bytes.size());
        PutOctal(header, kMtime, 12, 0);
        header[kType] = '0';
        std::memcpy(header + kMagic, "ustar", 6);
        std::memcpy(header + kVersion, "00", 2);
        std::memcpy(header + kPrefix, prefix.data(), prefix.size());
        // Has to follow all other fields. Width 7 gives six digits and a NUL, and the space after
        // it completes the eight-byte field.
        PutOctal(header, kChecksum, 7, HeaderChecksum(header));
        header[kChecksum + 7] = ' ';
        out.append(header, kBlock);
        out += e.bytes;
        // The outer remainder turns a full block of padding into none: 700 bytes get 324, 1024
        // bytes get 0.
        out.append((kBlock - e.bytes.size() % kBlock) % kBlock, '\0');
    }
    // The end marker is two zero blocks, so an empty entry list still gives an archive the reader
    // accepts.
    out.append(2 * kBlock, '\0');
    return out;
}

} // namespace engine
