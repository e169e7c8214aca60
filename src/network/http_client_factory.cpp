#include "network/http_client.hpp"

#include "network/http_impl.hpp"
#include "network/net_logger.hpp"
#include "network/network_context.hpp"

#include <exception>

namespace velmar::network::client {

namespace {

template <class Policy>
std::unique_ptr<IHttpClient> make_client(std::string_view host, std::string_view port, int version,
                                         const std::optional<std::string>& authorization,
                                         const ClientTimeouts& timeouts) {
    auto client = std::make_unique<h_client::HClient<Policy>>(host, port, timeouts);
    client->set_version(version);
    client->set_authorization(authorization);
    // Probe once so that a client handed out has reached (and, with TLS, trusted) its server.
    client->connect();
    client->shutdown();
    return std::make_unique<Http_Impl<h_client::HClient<Policy>>>(std::move(client));
}

}  // namespace

// The context is kept in the signature for its owners; every client runs its requests on an I/O
// context of its own so that their deadlines never wait on another thread's loop.
std::unique_ptr<IHttpClient> create_http_client(NetworkContext& /*context*/, std::string_view host,
                                                std::string_view port, bool https, int version,
                                                const std::optional<std::string>& authorization,
                                                const ClientTimeouts& timeouts) {
    try {
        if (https) return make_client<internal_::SSLStream>(host, port, version, authorization, timeouts);
        return make_client<internal_::Stream>(host, port, version, authorization, timeouts);
    } catch (const std::exception& e) {
        if (https)
            get_net_logger()->error("Excpetion ' {} ' on Connecting Https to Server {}:{}", e.what(), host, port);
        else
            get_net_logger()->error("Excpetion ' {} ' on Connecting Http to Server {}:{}", e.what(), host, port);
        return nullptr;
    }
}

}  // namespace velmar::network::client
