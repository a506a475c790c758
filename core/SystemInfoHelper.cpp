/*
 * Answers device and screen queries without keeping state. The network name comes from mapping the
 * current reachability to a fixed word, and the screen shape tests compare ratios built by
 * ScreenAspectRatio. Sizes with a zero or negative side match neither the iPad nor the iPhone X
 * shape.
 */
#include "core/SystemInfoHelper.h"

#include <cmath>

#include "engine/platform/Application.h"

namespace game {

std::string SystemInfoHelper::GetMyDeviceUniqueIdentifier(bool /*realForEditor*/) {
    return engine::Application::deviceUniqueIdentifier();
}

std::string SystemInfoHelper::GetMyPlatform() { return "android"; }

std::string SystemInfoHelper::GetInternetMode() { return InternetModeName(engine::NetworkStatus::Current()); }

std::string SystemInfoHelper::InternetModeName(engine::NetworkReachability reachability) {
    switch (reachability) {
    case engine::NetworkReachability::NotReachable:
        return "none";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return "mobile";
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return "wifi";
    }
    // Reached only by a value outside the three cases above.
    return "unknown";
}

float SystemInfoHelper::ScreenAspectRatio(int width, int height) {
    // A minimised window can report a zero side; an infinite or NaN ratio would flip layouts.
    if (width <= 0 || height <= 0) return 0.f;
    // The casts come first because integer division would turn 1024 / 768 into 1.
    return static_cast<float>(width) / static_cast<float>(height);
}

bool SystemInfoHelper::IsHorizontalOrientation(int width, int height) { return width > height; }

// 1024 x 768 gives 1.333, which is 0.007 from 1.34, so it matches; held upright it gives 0.75 and
// does not.
bool SystemInfoHelper::IsIPadAspectRatio(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    return std::fabs(ScreenAspectRatio(width, height) - 1.34f) < 0.02f;
}

bool SystemInfoHelper::IsIPhoneXAspectRatio(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The second call swaps the sides to cover portrait: 1125 x 2436 gives 0.46, then 2.165, and
    // matches.
    return ScreenAspectRatio(width, height) > 2.15f || ScreenAspectRatio(height, width) > 2.15f;
}

} // namespace game
