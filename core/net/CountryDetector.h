#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/async/Task.h"
#include "engine/platform/Application.h"
#include "engine/platform/NetworkStatus.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"

namespace game {

// The values match the device-language codes where they overlap.
enum class Country { Unknown = -1, Belarus = 3, Russia = 30, Other = 42 };

// The geolocation service's answer; other keys are ignored.
struct GeoIpData {
    std::string country_name;

    // None when the text is not a JSON object with a text "country_name".
    static std::optional<GeoIpData> CreateFromJSON(std::string_view json);
};

// Can tell the player's country from the public network address, falling back to the device
// language. Nothing in the game starts it or reads the answer, so it stays Unknown and sends
// nothing: detection runs only once its scanner is started, and only to the services the scene
// configures (https; none by default). The echo service's answer is used only when it is a
// plain IP address, so a server cannot steer the second request elsewhere.
class CountryDetector : public engine::Component {
public:
    static constexpr double kScanPeriod = 1.0;
    static constexpr double kAfterDetectionDelay = 10.0;

    // the answer
    Country country() const noexcept { return detectedCountry; }

    // detection
    // One scan step: starts a detection when the connection has just come back, then schedules
    // the next step (by name, "InternetModeChangeScanner").
    void InternetModeChangeScanner();
    // Starts the detection routine.
    void SetCountry();
    bool IsDetecting() const { return IsRoutineRunning(_detection); }

    // The member named exactly `countryName`, otherwise Other.
    static Country GetCountry(std::string_view countryName);
    static Country GetCountryByLang(engine::SystemLanguage language);
    // An IPv4 or IPv6 address literal and nothing else.
    static bool IsIpAddress(std::string_view text);

    // engine
    void Reflect(engine::Fields& f) override;

private:
    engine::Task<> DetectRoutine();
    // The device language's answer, for every failure.
    void FallBackToLanguage();

    bool autoStart = true;  // kept for the scene data; nothing reads it
    std::string _ipEchoUrl;     // answers a GET with the caller's public address as plain text
    std::string _geoIpBaseUrl;  // answers "/<address>/json/" with a JSON object holding "country_name"
    Country detectedCountry = Country::Unknown;
    bool skipFirst = false;
    engine::NetworkReachability prevReach = engine::NetworkReachability::NotReachable;
    engine::RoutineHandle _detection;
};

} // namespace game

template <>
struct engine::EnumNames<game::Country> {
    static constexpr engine::EnumEntry<game::Country> entries[] = {
        {game::Country::Unknown, "Unknown"},
        {game::Country::Belarus, "Belarus"},
        {game::Country::Russia, "Russia"},
        {game::Country::Other, "Other"},
    };
};
