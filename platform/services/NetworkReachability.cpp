/*
 * Answers reachability questions about an IPv4 address from the kernel's route tables and the
 * interfaces' states. The system source rereads /proc/net/route and the interface list at every
 * call, parses the table and, if it can, finds a default route over IPv6 in /proc/net/ipv6_route.
 * It then hands everything to flagsFor, which picks the most specific route and judges that
 * route's interface. NetworkReachability objects only keep the address; they ask whichever source
 * is currently installed in one process-wide slot guarded by a mutex.
 */
#include "platform/services/NetworkReachability.h"

#include <arpa/inet.h>
#include <fstream>
#include <ifaddrs.h>
#include <iterator>
#include <mutex>
#include <net/if.h>
#include <net/route.h>
#include <sstream>

namespace platform {

namespace {
std::mutex sourceMutex;
// Made on first use, so the system source is in place before any setFlagSource call.
std::shared_ptr<NetworkReachabilityFlagSource>& sourceSlot()
{
    static std::shared_ptr<NetworkReachabilityFlagSource> source = std::make_shared<SystemReachabilityFlagSource>();
    return source;
}

std::optional<std::string> readFile(const char* path)
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// getifaddrs gives one entry per address of an interface, so a name can appear several times;
// findInterface takes the first.
std::optional<std::vector<NetworkInterfaceState>> readInterfaces()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<NetworkInterfaceState> interfaces;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        NetworkInterfaceState state { entry->ifa_name, (entry->ifa_flags & IFF_UP) != 0,
            (entry->ifa_flags & IFF_RUNNING) != 0, (entry->ifa_flags & IFF_LOOPBACK) != 0 };
        interfaces.push_back(state);
    }
    ::freeifaddrs(list);
    return interfaces;
}

// /proc/net/route writes addresses as the hexadecimal of the value in network byte order.
std::optional<std::uint32_t> parseHexAddress(const std::string& text)
{
    // Exactly eight hex digits, so stoul can neither throw nor exceed 32 bits. On a little-endian
    // host "0100A8C0" becomes 0xC0A80001, which is 192.168.0.1.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    return ntohl(static_cast<std::uint32_t>(std::stoul(text, nullptr, 16)));
}

const NetworkInterfaceState* findInterface(
    const std::vector<NetworkInterfaceState>& interfaces, const std::string& name)
{
    for (const auto& state : interfaces) {
        if (state.name == name)
            return &state;
    }
    return nullptr;
}
} // namespace

std::optional<std::vector<IPv4Route>> SystemReachabilityFlagSource::parseRouteTable(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // The first line must be the column header; anything else means the text is not a route table
    // at all.
    if (!std::getline(lines, line) || line.find("Destination") == std::string::npos)
        return std::nullopt;
    std::vector<IPv4Route> routes;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags, refCount, use, metric, mask;
        // The columns are Iface, Destination, Gateway, Flags, RefCnt, Use, Metric and Mask. A line
        // that is short or badly formed is skipped without failing the table, and the gateway
        // address itself is not needed because RTF_GATEWAY marks it.
        if (!(fields >> interface >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        auto destinationValue = parseHexAddress(destination);
        auto maskValue = parseHexAddress(mask);
        if (!destinationValue || !maskValue || flags.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            continue;
        const unsigned long flagBits = std::stoul(flags, nullptr, 16);
        routes.push_back(
            { interface, *destinationValue, *maskValue, (flagBits & RTF_UP) != 0, (flagBits & RTF_GATEWAY) != 0 });
    }
    return routes;
}

bool SystemReachabilityFlagSource::hasIPv6DefaultRoute(const std::string& text, std::string& interface)
{
    // Fields: destination, prefix length, source, source length, next hop, metric, refs, use, flags, device.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string destination, length, source, sourceLength, nextHop, metric, refs, use, flags, device;
        if (!(fields >> destination >> length >> source >> sourceLength >> nextHop >> metric >> refs >> use >> flags
                >> device))
            continue;
        // Thirty-two zeros with prefix length "00" is ::/0. A default route on the loopback device
        // does not count.
        if (destination != std::string(32, '0') || length != "00" || device == "lo")
            continue;
        const unsigned long flagBits = std::stoul(flags, nullptr, 16);
        // The kernel lists an "unreachable" default route when there is none; it lacks the up flag.
        if ((flagBits & RTF_UP) && !(flagBits & RTF_REJECT)) {
            // The interface is written only when a usable route is found; otherwise the caller's
            // string is left as it was.
            interface = device;
            return true;
        }
    }
    return false;
}

NetworkReachabilityFlags SystemReachabilityFlagSource::flagsFor(std::uint32_t address,
    const std::vector<IPv4Route>& routes, const std::vector<NetworkInterfaceState>& interfaces,
    const std::string& ipv6DefaultInterface)
{
    NetworkReachabilityFlags flags;
    // The whole of 127/8 is answered as local and direct without reading the tables.
    if ((address >> 24) == 127) {
        flags.reachable = flags.isLocalAddress = flags.isDirect = true;
        return flags;
    }
    // The most specific route that covers the address; for 0.0.0.0 only a default route does.
    const IPv4Route* best = nullptr;
    for (const auto& route : routes) {
        if (!route.up || (address & route.mask) != route.destination)
            continue;
        if (address == 0 && route.mask != 0)
            continue;
        if (!best || route.mask > best->mask)
            best = &route;
    }
    std::string interface = best ? best->interface : "";
    if (interface.empty() && address == 0)
        interface = ipv6DefaultInterface;
    const NetworkInterfaceState* state = interface.empty() ? nullptr : findInterface(interfaces, interface);
    // A missing or down interface leaves every flag false.
    if (!state || !state->up)
        return flags;
    flags.reachable = true;
    // Up but not running means the link exists but carries no traffic yet.
    flags.connectionRequired = !state->running;
    flags.isDirect = best && !best->gateway;
    flags.isLocalAddress = best && best->mask != 0 && !best->gateway;
    return flags;
}

std::optional<NetworkReachabilityFlags> SystemReachabilityFlagSource::flagsForAddress(const sockaddr_in& address)
{
    auto table = readFile("/proc/net/route");
    auto interfaces = readInterfaces();
    // The route table and the interface list are both required; the IPv6 table is optional.
    if (!table || !interfaces)
        return std::nullopt;
    auto routes = parseRouteTable(*table);
    if (!routes)
        return std::nullopt;
    std::string ipv6Interface;
    if (auto ipv6 = readFile("/proc/net/ipv6_route"))
        hasIPv6DefaultRoute(*ipv6, ipv6Interface);
    // sin_addr is in network byte order; it is turned into host order to match the parsed routes.
    return flagsFor(ntohl(address.sin_addr.s_addr), *routes, *interfaces, ipv6Interface);
}

std::optional<NetworkReachability> NetworkReachability::createWithAddress(const sockaddr_in& address)
{
    if (address.sin_family != AF_INET)
        return std::nullopt;
    return NetworkReachability(address);
}

std::optional<NetworkReachabilityFlags> NetworkReachability::flags() const
{
    auto source = flagSource();
    // The source is copied out under the lock, so a source replaced during this call stays alive
    // until the call returns.
    return source ? source->flagsForAddress(address_) : std::nullopt;
}

void NetworkReachability::setFlagSource(std::shared_ptr<NetworkReachabilityFlagSource> source)
{
    std::lock_guard lock(sourceMutex);
    // A null source puts a fresh system source back, so the slot never holds null.
    sourceSlot() = source ? std::move(source) : std::make_shared<SystemReachabilityFlagSource>();
}

std::shared_ptr<NetworkReachabilityFlagSource> NetworkReachability::flagSource()
{
    std::lock_guard lock(sourceMutex);
    return sourceSlot();
}

} // namespace platform
