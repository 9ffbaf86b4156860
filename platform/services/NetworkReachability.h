#pragma once

#include <cstdint>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the system says about reaching an address, as the platform's reachability flags say it.
struct NetworkReachabilityFlags {
    bool reachable = false;
    // A route exists but its link is not up yet: it needs a connection to be made first.
    bool connectionRequired = false;
    bool isLocalAddress = false;
    bool isDirect = false;
    bool operator==(const NetworkReachabilityFlags&) const = default;
};

// One IPv4 route of the kernel's table, in host byte order.
struct IPv4Route {
    std::string interface;
    std::uint32_t destination = 0;
    std::uint32_t mask = 0;
    bool up = false;
    bool gateway = false;
};

struct NetworkInterfaceState {
    std::string name;
    bool up = false;
    bool running = false;
    bool loopback = false;
};

// Where the flags come from. The system source reads the routes and interfaces afresh at every call;
// tests install a source of their own.
class NetworkReachabilityFlagSource {
public:
    virtual ~NetworkReachabilityFlagSource() = default;
    // Absent when the system cannot be asked.
    virtual std::optional<NetworkReachabilityFlags> flagsForAddress(const sockaddr_in& address) = 0;
};

// Reads /proc/net/route (and /proc/net/ipv6_route for a default route over IPv6) and the interfaces'
// state (getifaddrs).
class SystemReachabilityFlagSource : public NetworkReachabilityFlagSource {
public:
    std::optional<NetworkReachabilityFlags> flagsForAddress(const sockaddr_in& address) override;

    // The parts, apart so they can be checked against fixed tables.
    static std::optional<std::vector<IPv4Route>> parseRouteTable(const std::string& text);
    static bool hasIPv6DefaultRoute(const std::string& text, std::string& interface);
    // The address 0.0.0.0 asks whether the internet in general can be reached: a default route.
    static NetworkReachabilityFlags flagsFor(std::uint32_t address, const std::vector<IPv4Route>& routes,
        const std::vector<NetworkInterfaceState>& interfaces, const std::string& ipv6DefaultInterface = "");
};

// A reachability target for one address (SCNetworkReachability's address form). Nothing is monitored:
// `flags` reads the current state at each call.
class NetworkReachability {
public:
    // Absent for an address that is not IPv4.
    static std::optional<NetworkReachability> createWithAddress(const sockaddr_in& address);
    std::optional<NetworkReachabilityFlags> flags() const;

    static void setFlagSource(std::shared_ptr<NetworkReachabilityFlagSource> source);
    static std::shared_ptr<NetworkReachabilityFlagSource> flagSource();

private:
    explicit NetworkReachability(const sockaddr_in& address)
        : address_(address)
    {
    }
    sockaddr_in address_;
};

} // namespace platform
