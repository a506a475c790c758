#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Name-value pairs of a query string or a URL-encoded form, in the order they are sent.
using UrlFields = std::vector<std::pair<std::string, std::string>>;

// encoding
// Percent-encodes everything but the unreserved characters (letters, digits, "-._~"), so a
// value can never end its field or start another one.
std::string PercentEncode(std::string_view text);
// "name=value&name=value", names and values percent-encoded.
std::string FormEncode(const UrlFields& fields);
// `url` with the fields added to its query ("?" or "&"), keeping any fragment at the end.
std::string AppendQuery(std::string_view url, const UrlFields& fields);
// A local file path as a file:// URL (made absolute, each segment percent-encoded).
std::string FileUrl(std::string_view path);

// the request policy
// What the client may fetch: https and file:// always; plain http only to this machine
// (127.0.0.0/8, ::1, localhost), because anything else would travel unencrypted.
struct UrlVerdict {
    bool allowed = false;
    std::string scheme;  // lower case, as parsed
    std::string host;    // as parsed (IPv6 in brackets); empty for file://
    bool loopback = false;
    std::string normalized;  // the URL as the parser understood it: what is then fetched
    std::string error;       // why it was refused
};
UrlVerdict CheckRequestUrl(std::string_view url);
bool IsLoopbackHost(std::string_view host);

} // namespace engine
