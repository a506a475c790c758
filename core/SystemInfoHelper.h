#pragma once
#include <string>

#include "engine/platform/NetworkStatus.h"

namespace game {

// The device and screen queries the game asks: the player id, the platform and network names for
// analytics, and the screen's shape for layouts.
class SystemInfoHelper {
public:
    // device
    // The id made on the first run and kept in the data folder; the player id. The flag is unused.
    static std::string GetMyDeviceUniqueIdentifier(bool realForEditor = false);
    // The platform name analytics report (the server groups players by it).
    static std::string GetMyPlatform();
    // "none", "mobile", "wifi", or "unknown".
    static std::string GetInternetMode();
    static std::string InternetModeName(engine::NetworkReachability reachability);

    // screen shape, from a size in pixels (a zero side reads as no particular shape)
    static float ScreenAspectRatio(int width, int height);
    // Strictly wider than high.
    static bool IsHorizontalOrientation(int width, int height);
    // A 4:3 screen held in landscape: |width / height - 1.34| < 0.02.
    static bool IsIPadAspectRatio(int width, int height);
    // A tall phone either way round: width / height or height / width above 2.15.
    static bool IsIPhoneXAspectRatio(int width, int height);
    static bool IsIPhoneXGeneration() { return false; }
};

} // namespace game
