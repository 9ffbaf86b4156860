/*
 * Checks how reachability flags are derived from Linux routing data and how NetworkReachability
 * hands them out. parseRouteTable turns IPv4 route text into IPv4Route entries,
 * hasIPv6DefaultRoute scans IPv6 route text, and flagsFor combines an address, routes, interface
 * states and an optional IPv6 default interface into flags. NetworkReachability reads a
 * process-wide source that setFlagSource replaces.
 */
#include "platform/services/NetworkReachability.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using platform::IPv4Route;
using platform::NetworkInterfaceState;
using platform::NetworkReachability;
using platform::NetworkReachabilityFlags;
using platform::SystemReachabilityFlagSource;

namespace {
// Hex fields are read in reversed byte order: destination 0001A8C0 becomes 0xC0A80100 and mask
// 00FFFFFF becomes 0xFFFFFF00. The eth1 row's flags of 0000 leave it not up.
const char* routeTable = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
                         "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                         "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t600\t00FFFFFF\t0\t0\t0\n"
                         "eth1\t00000A0A\t00000000\t0000\t0\t0\t0\t0000FFFF\t0\t0\t0\n";

// Value-initialised, so the address and port are zero, which names the IPv4 any-address.
sockaddr_in anyAddress()
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    return address;
}

TEST(SystemReachability, readsTheKernelRouteTable)
{
    auto routes = SystemReachabilityFlagSource::parseRouteTable(routeTable);
    ASSERT_TRUE(routes.has_value());
    ASSERT_EQ(routes->size(), 3u);
    EXPECT_EQ((*routes)[0].interface, "wlan0");
    EXPECT_EQ((*routes)[0].destination, 0u);
    EXPECT_TRUE((*routes)[0].gateway);
    EXPECT_EQ((*routes)[1].destination, 0xC0A80100u); // 192.168.1.0
    EXPECT_EQ((*routes)[1].mask, 0xFFFFFF00u);
    EXPECT_FALSE((*routes)[2].up);
    EXPECT_FALSE(SystemReachabilityFlagSource::parseRouteTable("not a route table").has_value());
}

TEST(SystemReachability, decidesTheFlagsForTheAnyAddress)
{
    auto routes = *SystemReachabilityFlagSource::parseRouteTable(routeTable);
    // Only wlan0 differs: online sets its first two flags, noCarrier only the first, down neither.
    const std::vector<NetworkInterfaceState> online = { { "lo", true, true, true }, { "wlan0", true, true, false } };
    const std::vector<NetworkInterfaceState> noCarrier
        = { { "lo", true, true, true }, { "wlan0", true, false, false } };
    const std::vector<NetworkInterfaceState> down = { { "lo", true, true, true }, { "wlan0", false, false, false } };
    const std::vector<IPv4Route> airplane = { routes[2] };

    auto flags = SystemReachabilityFlagSource::flagsFor(0, routes, online);
    EXPECT_TRUE(flags.reachable);
    EXPECT_FALSE(flags.connectionRequired);
    // With the second wlan0 flag clear the route still counts, but a connection is reported as
    // required.
    flags = SystemReachabilityFlagSource::flagsFor(0, routes, noCarrier);
    EXPECT_TRUE(flags.reachable);
    EXPECT_TRUE(flags.connectionRequired);
    EXPECT_FALSE(SystemReachabilityFlagSource::flagsFor(0, routes, down).reachable);
    EXPECT_FALSE(SystemReachabilityFlagSource::flagsFor(0, airplane, online).reachable);
    // Only a default route answers for the internet as a whole; a local network does not.
    EXPECT_FALSE(SystemReachabilityFlagSource::flagsFor(0, { routes[1] }, online).reachable);
    // An IPv6-only network still reaches the internet.
    EXPECT_TRUE(SystemReachabilityFlagSource::flagsFor(0, airplane, online, "wlan0").reachable);
    // A neighbour is reached directly over the local route.
    flags = SystemReachabilityFlagSource::flagsFor(0xC0A80105u, routes, online);
    // 0xC0A80105 lies inside 0xC0A80100 under mask 0xFFFFFF00, the gateway-less wlan0 route.
    EXPECT_TRUE(flags.reachable && flags.isDirect && flags.isLocalAddress);
}

TEST(SystemReachability, findsAnIPv6DefaultRoute)
{
    const std::string zeros(32, '0');
    std::string table = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200       lo\n";
    std::string interface;
    EXPECT_FALSE(SystemReachabilityFlagSource::hasIPv6DefaultRoute(table, interface));
    table
        += zeros + " 00 " + zeros + " 00 fe800000000000000000000000000001 00000400 00000002 00000000 00000003 wlan0\n";
    // A wlan0 row with a non-zero next hop turns the answer true and fills the out-parameter.
    EXPECT_TRUE(SystemReachabilityFlagSource::hasIPv6DefaultRoute(table, interface));
    EXPECT_EQ(interface, "wlan0");
}

// Runs on the machine's real routing data, so the any-address only has to yield some flags.
TEST(SystemReachability, answersForThisMachine)
{
    auto target = NetworkReachability::createWithAddress(anyAddress());
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(target->flags().has_value());
    sockaddr_in loopback = anyAddress();
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto flags = NetworkReachability::createWithAddress(loopback)->flags();
    ASSERT_TRUE(flags.has_value());
    EXPECT_TRUE(flags->reachable && flags->isLocalAddress);
}

// Tests of the app replace the source: the flags are read from it at every call.
TEST(NetworkReachability, readsTheInstalledSourceAtEveryCall)
{
    // Counts its calls and returns whatever next holds.
    struct Switchable : platform::NetworkReachabilityFlagSource {
        std::optional<NetworkReachabilityFlags> next;
        int calls = 0;
        std::optional<NetworkReachabilityFlags> flagsForAddress(const sockaddr_in&) override
        {
            ++calls;
            return next;
        }
    };
    auto source = std::make_shared<Switchable>();
    NetworkReachability::setFlagSource(source);
    auto target = *NetworkReachability::createWithAddress(anyAddress());
    EXPECT_FALSE(target.flags().has_value());
    source->next = NetworkReachabilityFlags { true, false, false, false };
    EXPECT_TRUE(target.flags()->reachable);
    // Two calls for two flags() reads: creation did not ask the source and nothing was cached.
    EXPECT_EQ(source->calls, 2);
    // After nullptr, flagSource no longer returns the test source.
    NetworkReachability::setFlagSource(nullptr);
    EXPECT_NE(NetworkReachability::flagSource(), source);

    sockaddr_in notIPv4 {};
    notIPv4.sin_family = AF_INET6;
    // Only AF_INET is accepted; any other family gives no target.
    EXPECT_FALSE(NetworkReachability::createWithAddress(notIPv4).has_value());
}
} // namespace
