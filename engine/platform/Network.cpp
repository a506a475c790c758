/*
 * Answers whether the device has a network connection: a value pinned on the current engine wins,
 * otherwise the system's interface list is read afresh for the call.
 */
#include "engine/platform/Network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

class NetworkState final : public EngineSystem {
public:
    std::optional<NetworkReachability> override;
};

NetworkReachability QueryInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool connected = false;
    // getifaddrs gives an entry per address, and those with no address or of a family other than
    // IPv4 and IPv6 do not count. One match ends the loop; `list` keeps the head, which
    // freeifaddrs needs.
    for (ifaddrs* it = list; it && !connected; it = it->ifa_next) {
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP) ||
            !(it->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        int family = it->ifa_addr->sa_family;
        connected = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return connected ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

} // namespace

NetworkReachability Network::internetReachability() {
    if (Engine* engine = Engine::CurrentOrNull()) {
        if (auto* state = engine->FindSystem<NetworkState>(); state && state->override) return *state->override;
    }
    return QueryInterfaces();
}

void Network::SetReachabilityOverride(std::optional<NetworkReachability> reachability) {
    // An empty optional lifts the pin, and the interfaces decide again.
    Engine::Current().GetSystem<NetworkState>().override = reachability;
}

} // namespace engine
