/*
 * Finds the player's country with two chained web requests: the first returns the public address,
 * the second turns it into a country name. The scanner polls reachability, reschedules itself
 * after each step and starts the routine through SetCountry. A failed or unconfigured request ends
 * in the device language's answer. Until a routine finishes, country() keeps its previous result,
 * at first Unknown.
 */
#include "core/net/CountryDetector.h"

#include <arpa/inet.h>

#include <nlohmann/json.hpp>

#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "engine/reflect/Fields.h"

namespace game {
namespace {

// Either answer is a few dozen bytes; anything much larger is not what was asked for.
constexpr size_t kMaxEchoBytes = 256;
constexpr size_t kMaxGeoBytes = 64 * 1024;

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view TrimCountryLine(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<GeoIpData> GeoIpData::CreateFromJSON(std::string_view json) {
    // The false argument turns parse exceptions off; bad text comes back as a discarded value,
    // tested next.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    auto name = parsed.find("country_name");
    if (name == parsed.end() || !name->is_string()) return std::nullopt;
    return GeoIpData{name->get<std::string>()};
}

Country CountryDetector::GetCountry(std::string_view countryName) {
    for (const auto& entry : engine::EnumNames<Country>::entries) {
        if (entry.name == countryName) return entry.value;
    }
    return Country::Other;
}

Country CountryDetector::GetCountryByLang(engine::SystemLanguage language) {
    switch (language) {
        case engine::SystemLanguage::Russian: return Country::Russia;
        case engine::SystemLanguage::Belarusian: return Country::Belarus;
        default: return Country::Other;
    }
}

bool CountryDetector::IsIpAddress(std::string_view text) {
    // INET6_ADDRSTRLEN is the longest IPv6 text with its terminator, so longer input is turned
    // away before the copy.
    if (text.empty() || text.size() > INET6_ADDRSTRLEN) return false;
    // inet_pton needs a terminated string, which a string_view does not promise. The buffer has
    // the 16 bytes of an IPv6 address, enough for the 4 of IPv4 too.
    const std::string s(text);
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, s.c_str(), buffer) == 1 || inet_pton(AF_INET6, s.c_str(), buffer) == 1;
}

void CountryDetector::InternetModeChangeScanner() {
    const engine::NetworkReachability r = engine::NetworkStatus::Current();
    const auto none = engine::NetworkReachability::NotReachable;
    // prevReach starts as NotReachable, so without skipFirst a game launched online would look
    // reconnected on its first scan. That scan only records the state; going offline and back
    // later triggers a detection.
    if (skipFirst && r != none && prevReach == none) {
        // The connection has just come back.
        prevReach = r;
        SetCountry();
        CallLater("InternetModeChangeScanner", kAfterDetectionDelay, [this] { InternetModeChangeScanner(); });
        return;
    }
    skipFirst = true;
    prevReach = r;
    CallLater("InternetModeChangeScanner", kScanPeriod, [this] { InternetModeChangeScanner(); });
}

void CountryDetector::SetCountry() {
    if (IsRoutineRunning(_detection)) return;  // one detection at a time
    _detection = StartRoutine(DetectRoutine());
}

void CountryDetector::FallBackToLanguage() { detectedCountry = GetCountryByLang(engine::Application::systemLanguage()); }

engine::Task<> CountryDetector::DetectRoutine() {
    std::string address;
    if (!_ipEchoUrl.empty()) {
        engine::HttpResponse echo =
            co_await engine::Http::Fetch(engine::HttpRequest::Get(_ipEchoUrl).WithMaxResponseBytes(kMaxEchoBytes));
        if (echo.ok()) {
            const std::string_view answer = TrimCountryLine(echo.body);
            if (IsIpAddress(answer)) {
                // Copied because answer points into echo.body, which is gone at the end of this
                // block.
                address = std::string(answer);
            } else {
                engine::Log::Warning("Country detection: the address service answered something that is not an IP address");
            }
        }
    }
    if (address.empty() || _geoIpBaseUrl.empty()) {
        FallBackToLanguage();
        co_return;
    }
    // Trailing slashes go so that the join below has exactly one before the address.
    std::string base = _geoIpBaseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    engine::HttpResponse geo = co_await engine::Http::Fetch(
        engine::HttpRequest::Get(base + "/" + address + "/json/").WithMaxResponseBytes(kMaxGeoBytes));
    std::optional<GeoIpData> data;
    if (geo.ok()) data = GeoIpData::CreateFromJSON(geo.body);
    if (data) {
        // A valid answer naming a country outside the enum gives Other; the device language is not
        // consulted then.
        detectedCountry = GetCountry(data->country_name);
    } else {
        FallBackToLanguage();
    }
}

void CountryDetector::Reflect(engine::Fields& f) {
    f("autoStart", autoStart);
    f("_ipEchoUrl", _ipEchoUrl);
    f("_geoIpBaseUrl", _geoIpBaseUrl);
}

} // namespace game
