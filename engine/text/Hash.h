#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Message digests as lower-case hexadecimal text. MD5 names things stably (object ids, cache
// files); SHA-256 checks downloaded content.
std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const uint8_t> bytes);
std::string Sha256Hex(std::string_view bytes);
std::string Sha256Hex(std::span<const uint8_t> bytes);

} // namespace engine
