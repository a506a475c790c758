/*
 * Hashes a block of bytes through OpenSSL's EVP interface and spells the digest as lower-case
 * hexadecimal, with one shared helper behind the MD5 and SHA-256 overloads.
 */
#include "engine/text/Hash.h"

#include <openssl/evp.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

std::string DigestHex(const EVP_MD* md, const void* data, size_t size, const char* name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const char kEmpty = 0;
    // An empty view may carry a null pointer, so zero bytes are hashed from the address of a
    // static byte instead.
    if (EVP_Digest(size ? data : &kEmpty, size, digest, &length, md, nullptr) != 1) {
        Log::Error(std::string("Hash: the ") + name + " digest failed");
        // A failed digest reaches the caller as an empty string, which no successful digest gives.
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0xAF becomes "af".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

} // namespace

std::string Md5Hex(std::string_view bytes) { return DigestHex(EVP_md5(), bytes.data(), bytes.size(), "MD5"); }
std::string Md5Hex(std::span<const uint8_t> bytes) { return DigestHex(EVP_md5(), bytes.data(), bytes.size(), "MD5"); }
std::string Sha256Hex(std::string_view bytes) {
    return DigestHex(EVP_sha256(), bytes.data(), bytes.size(), "SHA-256");
}
std::string Sha256Hex(std::span<const uint8_t> bytes) {
    return DigestHex(EVP_sha256(), bytes.data(), bytes.size(), "SHA-256");
}

} // namespace engine
