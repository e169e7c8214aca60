#pragma once
// The synchronous HTTP/HTTPS client: one connection per request, every step under a deadline.
#include "network/http_messages.hpp"

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar::network::client {

class NetworkContext;

namespace h_client {

// Progress of a download, passed with each chunk.
struct ChunckInfo {
    std::uint64_t chunk_bytes = 0;     // bytes in this call
    std::uint64_t received_bytes = 0;  // body bytes so far, this chunk included
    std::uint64_t total_bytes = 0;     // announced Content-Length, 0 when none
};

}  // namespace h_client

using network::HttpRequest;
using network::HttpResponse;
using ChunkCallback = std::function<void(const h_client::ChunckInfo&, std::string_view)>;

// Deadlines of one request. `connect` covers TCP connect and the TLS handshake; `io` covers the
// write, the response header, each body read and the TLS shutdown, and restarts for each of them.
struct ClientTimeouts {
    std::chrono::milliseconds connect{10'000};
    std::chrono::milliseconds io{30'000};
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;

    // Sends `request` unchanged; `response` is replaced only by a complete response.
    virtual void send(const HttpRequest& request, HttpResponse& response) = 0;

    // The string operations return the response body whatever its status (see last_status); an
    // empty string when no complete response arrived ("H Client Error {}" is logged).
    virtual std::string get(std::string_view target) = 0;
    virtual std::string post(std::string_view target, const nlohmann::json& body) = 0;
    virtual std::string post(std::string_view target, std::string_view body) = 0;
    virtual std::string put(std::string_view target, const nlohmann::json& body) = 0;
    virtual std::string put(std::string_view target, std::string_view body) = 0;
    virtual std::string del(std::string_view target, const nlohmann::json& body) = 0;
    virtual std::string del(std::string_view target, std::string_view body) = 0;

    // GET whose body goes to `on_chunk` piece by piece as it arrives (at most 64 KiB a call; an
    // empty body gives one call with an empty piece). False when the response is incomplete or
    // not a 2xx status; pieces already handed on are then only part of the body.
    virtual bool download(std::string_view target, const ChunkCallback& on_chunk) = 0;

    // Status code of the last response header read, 0 when none was read.
    virtual unsigned last_status() const = 0;
};

// A client for host:port, plain or TLS, after one successful probe connection; empty (with an
// error line on "VelmarNet") when the server cannot be reached or trusted.
std::unique_ptr<IHttpClient> create_http_client(NetworkContext& context, std::string_view host,
                                                std::string_view port, bool https, int version,
                                                const std::optional<std::string>& authorization,
                                                const ClientTimeouts& timeouts = {});

}  // namespace velmar::network::client
