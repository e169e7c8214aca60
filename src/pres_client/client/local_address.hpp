#pragma once
// The address a phone on the same network reaches this machine at.
#include <string>
#include <string_view>
#include <vector>

namespace velmar::pres_client {

// One IPv4 address of a network interface.
struct InterfaceAddress {
    std::string name;
    std::string address;  // dotted
    bool up = false;
    bool loopback = false;
};

// The IPv4 addresses of this machine's interfaces, in the system's order; empty when they cannot be read.
std::vector<InterfaceAddress> interface_ipv4_addresses();

// The first non-loopback address of an interface that is up; else the first IPv4 address the
// host name resolves to; else "127.0.0.1". Never throws.
std::string local_ipv4_address(const std::vector<InterfaceAddress>& interfaces, std::string_view host_name);
// Over this machine's interfaces and host name.
std::string local_ipv4_address();

}  // namespace velmar::pres_client
