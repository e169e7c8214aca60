#pragma once
// Loopback fixtures for the network tests: a running HttpServer, a scripted raw TCP server,
// a raw TCP exchange and a curl run. Everything binds to and connects to 127.0.0.1.
#include "network/http_server.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {

network::ServerOptions loopback_options();

// An HttpServer on 127.0.0.1 (free port) served on its own thread.
class RunningServer {
public:
    explicit RunningServer(std::shared_ptr<network::IHttpRequestHandler> handler,
                           network::ServerOptions options = loopback_options());
    ~RunningServer();
    std::uint16_t port() const { return server_.port(); }
    std::string url(const std::string& target) const;
    std::size_t open_sessions() const { return server_.open_sessions(); }

private:
    network::HttpServer server_;
    std::thread thread_;
};

// Accepts connections on 127.0.0.1 and, for each one that sends a request, records the request's
// bytes and answers with `reply`, then closes (or, without close_after_reply, holds it open).
// With an empty reply it accepts and never reads nor answers. A connection that sends nothing
// (a probe) is closed when its peer closes.
class ScriptedServer {
public:
    explicit ScriptedServer(std::string reply, bool close_after_reply = true);
    ~ScriptedServer();
    std::uint16_t port() const { return port_; }
    std::vector<std::string> requests() const;

private:
    void serve();
    std::string reply_;
    bool close_after_reply_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::vector<int> held_;
    std::thread thread_;
};

// Sends `bytes` to 127.0.0.1:port and returns what comes back until the peer closes (or the
// timeout passes without data).
std::string raw_exchange(std::uint16_t port, const std::string& bytes,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

struct CurlResult {
    int exit_code = -1;
    int status = 0;
    std::string body;
};

// Runs curl (no shell, no proxy, 5 s at most) with `args` after the URL.
CurlResult run_curl(const std::string& url, const std::vector<std::string>& args = {});

}  // namespace velmar::test
