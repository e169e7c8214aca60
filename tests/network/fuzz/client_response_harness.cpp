#include "client_response_harness.hpp"

#include "loopback.hpp"
#include "network/http_client.hpp"
#include "network/network_context.hpp"

#include <string>

namespace velmar::test {

void read_client_response_bytes(const std::uint8_t* data, std::size_t size) {
    // An empty reply makes the peer hold the connection unanswered; that is the timeout's case.
    if (size == 0) return;
    ScriptedServer peer(std::string(reinterpret_cast<const char*>(data), size));
    network::client::NetworkContext context;
    const network::client::ClientTimeouts timeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)};
    auto client = network::client::create_http_client(context, "127.0.0.1", std::to_string(peer.port()), false, 11,
                                                      std::nullopt, timeouts);
    if (!client) return;
    try {
        (void)client->get("/catalogue");
        std::size_t received = 0;
        (void)client->download("/model.zip", [&](const auto&, std::string_view chunk) { received += chunk.size(); });
    } catch (const std::exception&) {
        // Callers catch what the client throws.
    }
}

}  // namespace velmar::test
