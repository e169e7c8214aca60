/*
 * Compares the mode text with the relay's and builds either a client of the configured relay host
 * or a local client. The local one receives a factory instead of a finished connection client,
 * because the port is known only when that factory is called.
 */
#include "pres_client/client/client_factory.hpp"

#include "pres_client/client/local_present_client.hpp"
#include "pres_client/client/presentation_client.hpp"
#include "pres_client/client/remote_endpoints.hpp"

#include <stdexcept>

namespace velmar::pres_client {

std::vector<std::string> connection_modes() { return {std::string(relay_mode), std::string(local_mode)}; }

std::unique_ptr<IPresentClient> create_presentation_client(const std::shared_ptr<IPresentQuery>& query,
                                                           std::string_view mode,
                                                           std::chrono::milliseconds poll_interval) {
    if (mode == relay_mode) {
        const std::string host = read_remote_endpoints().relay_host;
        // Checked before any client is built, so a missing setting is reported as such and not as
        // a connection error.
        if (host.empty()) throw std::runtime_error("Relay Host Not Configured");
        return std::make_unique<impl::PresentClient>("/vosk_mobile_connect_sync", host, "443", poll_interval, true,
                                                     query);
    }
    // Only this branch calls the query itself, right below, so a null one must stop here.
    if (!query) throw std::invalid_argument("Presentation Client Needs a Query");
    const HostInfo models_host = query->models_host();
    // Captures the query by value, so the factory shares its ownership after this function
    // returns. The machine's address is looked up at each call, and port 5000 becomes the text
    // "5000".
    auto factory = [poll_interval, query](std::uint16_t port) {
        return std::make_unique<impl::PresentClient>("/", local_ipv4_address(), std::to_string(port), poll_interval,
                                                     false, query);
    };
    return std::make_unique<impl::ILocalPresentClient>(factory, models_host);
}

}  // namespace velmar::pres_client
