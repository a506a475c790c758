/*
 * Checks a link with libcurl's URL parser and, if it is an http or https address with a host,
 * hands it to the desktop's opener.
 */
#include "engine/platform/OpenUrl.h"

#include <curl/curl.h>

#include <memory>

#include "engine/platform/Log.h"
#include "engine/platform/Process.h"

namespace engine {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};

// Returns false so that a refusal is one return statement; the caller may pass no `error`.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

} // namespace

bool IsOpenableUrl(std::string_view url, std::string* error) {
    std::string text(url);
    for (char c : text) {
        // Through unsigned char, UTF-8 bytes such as 0xC3 are not taken for negative values below
        // 0x20. Refusing NUL here also means c_str() below covers the whole text.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == ' ') return Fail(error, "Refused to open a URL with spaces or control characters");
    }
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    // The flag lets unknown schemes parse, so they reach the scheme check and its clearer message.
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return Fail(error, "Refused to open a malformed URL: '" + text + "'");
    }
    char* scheme = nullptr;
    curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    std::string s = scheme ? scheme : "";
    // Strings from curl_url_get belong to the caller and go back through curl_free, which accepts
    // null.
    curl_free(scheme);
    if (s != "http" && s != "https") return Fail(error, "Refused to open a '" + s + "' URL: only http and https: " + text);
    char* host = nullptr;
    bool hasHost = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    curl_free(host);
    if (!hasHost) return Fail(error, "Refused to open a URL without a host: " + text);
    return true;
}

bool OpenURL(std::string_view url) {
    std::string why;
    if (!IsOpenableUrl(url, &why)) {
        Log::Error(why);
        return false;
    }
    return Engine::Current().GetSystem<ProcessLauncher>().Launch({"xdg-open", std::string(url)});
}

} // namespace engine
