/*
 * Collects the network interfaces, merging what the system reports about each, and turns the
 * merged list into a reachability answer unless one is pinned.
 */
#include "engine/platform/NetworkStatus.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <map>

namespace engine {

NetworkReachability NetworkStatus::internetReachability() const {
    if (_override) return *_override;
    return FromInterfaces(ListInterfaces());
}

// Works on the list alone and asks the system nothing, so it can be fed a made-up one. A single
// interface must meet all four conditions itself; an empty list gives NotReachable.
NetworkReachability NetworkStatus::FromInterfaces(const std::vector<NetworkInterfaceInfo>& interfaces) {
    for (const NetworkInterfaceInfo& i : interfaces) {
        if (i.up && i.running && !i.loopback && i.routableAddress) return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

std::vector<NetworkInterfaceInfo> NetworkStatus::ListInterfaces() {
    std::map<std::string, NetworkInterfaceInfo> byName;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return {};
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        // The same name comes back once per address, so entries are merged by name and a flag once
        // set stays set: an interface with a link-local IPv6 entry and then an IPv4 one ends up
        // routable.
        NetworkInterfaceInfo& info = byName[a->ifa_name];
        info.name = a->ifa_name;
        info.up = info.up || (a->ifa_flags & IFF_UP);
        info.running = info.running || (a->ifa_flags & IFF_RUNNING);
        info.loopback = info.loopback || (a->ifa_flags & IFF_LOOPBACK);
        if (!a->ifa_addr) continue;
        if (a->ifa_addr->sa_family == AF_INET) {
            info.routableAddress = true;
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) info.routableAddress = true;
        }
    }
    ::freeifaddrs(list);
    std::vector<NetworkInterfaceInfo> out;
    for (auto& [name, info] : byName) out.push_back(info);
    return out;
}

NetworkReachability NetworkStatus::Current() { return Engine::Current().GetSystem<NetworkStatus>().internetReachability(); }

} // namespace engine
