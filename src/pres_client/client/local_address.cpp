/*
 * Picks an IPv4 address for this machine in three steps: the interface list, then the host name,
 * then loopback. The system calls are kept apart from the choice, which works on a plain list and
 * a name passed in. A failure in one step yields an empty result or a log line, and the next step
 * takes over.
 */
#include "pres_client/client/local_address.hpp"

#include "pres_client/common/pres_logger.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/host_name.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace velmar::pres_client {

namespace {

constexpr const char* loopback_address = "127.0.0.1";

// Returns an empty string both when the lookup fails and when it finds no IPv4 address.
std::string resolved_ipv4(std::string_view host_name) {
    namespace ip = boost::asio::ip;
    // The resolver needs a context to be constructed, but the blocking resolve works without
    // running it.
    boost::asio::io_context context;
    ip::tcp::resolver resolver(context);
    boost::system::error_code ec;
    const auto results = resolver.resolve(host_name, "", ip::resolver_base::address_configured, ec);
    if (ec) {
        pres_client_logger()->info("Host Name {} not Resolved {}", host_name, ec.message());
        return {};
    }
    for (const auto& entry : results) {
        const ip::address address = entry.endpoint().address();
        if (address.is_v4()) return address.to_string();
    }
    return {};
}

}  // namespace

std::vector<InterfaceAddress> interface_ipv4_addresses() {
    std::vector<InterfaceAddress> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can be listed with no address, so the null test must come before the family
        // is read. An interface with two IPv4 addresses gives two results.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
        // Name and address are copied into strings here, since the entries die with the list freed
        // below.
        found.push_back({entry->ifa_name ? entry->ifa_name : "", text, (entry->ifa_flags & IFF_UP) != 0,
                         (entry->ifa_flags & IFF_LOOPBACK) != 0});
    }
    ::freeifaddrs(list);
    return found;
}

// The order of the list decides: given loopback, an interface that is down and two that are up,
// the first of those two wins. The "127." test also drops loopback addresses on interfaces that
// lack the flag.
std::string local_ipv4_address(const std::vector<InterfaceAddress>& interfaces, std::string_view host_name) {
    for (const InterfaceAddress& entry : interfaces)
        if (entry.up && !entry.loopback && !entry.address.starts_with("127.")) return entry.address;
    try {
        if (!host_name.empty())
            if (std::string address = resolved_ipv4(host_name); !address.empty()) return address;
    } catch (const std::exception& e) {
        pres_client_logger()->info("Host Name {} not Resolved {}", host_name, e.what());
    }
    return loopback_address;
}

// If the host name cannot be read it stays empty, which makes the call below skip the lookup.
std::string local_ipv4_address() {
    std::string host;
    try {
        host = boost::asio::ip::host_name();
    } catch (const std::exception& e) {
        pres_client_logger()->info("No Host Name {}", e.what());
    }
    return local_ipv4_address(interface_ipv4_addresses(), host);
}

}  // namespace velmar::pres_client
