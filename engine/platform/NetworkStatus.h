#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

// How the device reaches the internet, as the game asks it.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,  // mobile data: a desktop never reports it
    ReachableViaLocalAreaNetwork,
};

// What the reachability check looks at on one network interface.
struct NetworkInterfaceInfo {
    std::string name;
    bool up = false;
    bool running = false;  // carrier present
    bool loopback = false;
    bool routableAddress = false;  // IPv4, or IPv6 other than link-local
};

// The network reachability of this desktop: a local network when some interface other than
// loopback is up, has a carrier and an address. It cannot tell whether the internet behind it
// answers; requests still fail on their own. Tests and debug tools can pin the answer.
class NetworkStatus final : public EngineSystem {
public:
    NetworkReachability internetReachability() const;
    void SetOverride(std::optional<NetworkReachability> value) { _override = value; }

    static NetworkReachability FromInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces);
    static std::vector<NetworkInterfaceInfo> ListInterfaces();

    // The current engine's answer.
    static NetworkReachability Current();

private:
    std::optional<NetworkReachability> _override;
};

} // namespace engine
