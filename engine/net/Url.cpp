/*
 * Encodes text for URLs and decides which URLs may be requested. PercentEncode is the base that
 * FormEncode, AppendQuery and FileUrl build on, so the escaping rule lives in one place.
 * CheckRequestUrl lets curl parse the text, copies the parts into a verdict and then judges scheme
 * and host. Nothing here opens a connection or resolves a name, and no state is kept between
 * calls.
 */
#include "engine/net/Url.h"

#include "engine/text/Ascii.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {
namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

struct UrlDeleter {
    void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};

// A part of a parsed URL; empty when it is absent.
std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    // An error code and a null text both become an empty string, so callers need no error path for
    // a part such as the host of a file URL.
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string out(text);
    curl_free(text);
    return out;
}

// Works on a copy of the verdict, so the scheme, host and loopback flag gathered before the
// refusal still reach the caller.
UrlVerdict Refuse(UrlVerdict verdict, std::string reason) {
    verdict.allowed = false;
    verdict.error = std::move(reason);
    return verdict;
}

} // namespace

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // A plain char may be signed; bytes from 0x80 up would then be negative and index outside
        // kHex. As unsigned, 0xE9 splits into 14 and 9 and gives "%E9".
        auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string FormEncode(const UrlFields& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += PercentEncode(name);
        out += '=';
        out += PercentEncode(value);
    }
    return out;
}

std::string AppendQuery(std::string_view url, const UrlFields& fields) {
    if (fields.empty()) return std::string(url);
    size_t hash = url.find('#');
    // Without a '#', hash is npos and base is the whole URL. Adding y=2 to "p?x=1#top" gives
    // "p?x=1&y=2#top", since text placed after the '#' would belong to the fragment.
    std::string_view base = url.substr(0, hash);
    std::string_view fragment = hash == std::string_view::npos ? std::string_view{} : url.substr(hash);
    std::string out(base);
    if (base.find('?') == std::string_view::npos) out += '?';
    else if (!base.ends_with('?') && !base.ends_with('&')) out += '&';
    out += FormEncode(fields);
    out += fragment;
    return out;
}

std::string FileUrl(std::string_view path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
    // If no absolute path can be formed, the path is used as given. Otherwise "." and ".." are
    // folded by text alone, without following symbolic links.
    std::string text = ec ? std::string(path) : absolute.lexically_normal().string();
    std::string out = "file://";
    size_t start = 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string_view segment = std::string_view(text).substr(start, slash == std::string::npos ? std::string::npos
                                                                                                    : slash - start);
        out += PercentEncode(segment);
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

bool IsLoopbackHost(std::string_view host) {
    std::string h = AsciiLower(host);
    if (h.ends_with('.')) h.pop_back();  // "localhost." is the same name
    if (h == "localhost") return true;
    // inet_pton does not accept the brackets a URL puts around an IPv6 address, so they are
    // stripped first.
    if (h.size() > 2 && h.front() == '[' && h.back() == ']') {
        std::string inner = h.substr(1, h.size() - 2);
        in6_addr v6{};
        return ::inet_pton(AF_INET6, inner.c_str(), &v6) == 1 && std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, h.c_str(), &v6) == 1) return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    in_addr v4{};
    if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

UrlVerdict CheckRequestUrl(std::string_view url) {
    UrlVerdict verdict;
    std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
    if (!parsed) return Refuse(verdict, "Out of memory parsing a URL");
    std::string text(url);
    // c_str() would end at the first NUL, so curl would judge only a prefix of the text the caller
    // passed.
    if (text.find('\0') != std::string::npos) return Refuse(verdict, "A URL must not contain a NUL character");
    // The flag lets curl parse schemes it does not support itself, so they reach the refusal below
    // that names the scheme.
    CURLUcode code = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (code != CURLUE_OK) {
        return Refuse(verdict, "Not a valid URL: '" + text + "' (" + curl_url_strerror(code) + ")");
    }
    verdict.scheme = AsciiLower(Part(parsed.get(), CURLUPART_SCHEME));
    verdict.host = Part(parsed.get(), CURLUPART_HOST);
    verdict.loopback = verdict.scheme == "file" || IsLoopbackHost(verdict.host);
    verdict.normalized = Part(parsed.get(), CURLUPART_URL);
    if (verdict.scheme == "https" || verdict.scheme == "file") {
        verdict.allowed = true;
        return verdict;
    }
    if (verdict.scheme == "http") {
        if (verdict.loopback) {
            verdict.allowed = true;
            return verdict;
        }
        return Refuse(verdict, "Refused plain http to '" + verdict.host +
                                   "': only https may leave this machine (" + text + ")");
    }
    return Refuse(verdict, "Refused the '" + verdict.scheme + "' scheme: only https, file and loopback http (" +
                               text + ")");
}

} // namespace engine
