#pragma once
#include <optional>

namespace engine {

// How the device reaches the internet, in the terms a phone reports.
enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// Network reachability. On a desktop: a local-area connection when any network interface other
// than loopback is up with an address, else not reachable. Tests fix the answer per engine context.
class Network {
public:
    static NetworkReachability internetReachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> reachability);
};

} // namespace engine
