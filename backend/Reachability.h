#pragma once

// Whether the device can reach the network at this moment. Nothing is monitored: every call reads the
// platform's reachability flags afresh.
class Reachability {
public:
    Reachability() = delete;

    static bool isConnectedToNetwork();
};
