#pragma once
// A TLS HTTP server on 127.0.0.1 for the client tests: answers every request with "tls ok", or
// with the body that `reply` gives for the request's target.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace velmar::test {

struct TlsServerMode {
    bool close_notify = true;  // false: close the TCP connection right after the response
    bool tls13_only = false;
    std::function<std::string(const std::string& target)> reply = nullptr;
};

class TlsTestServer {
public:
    TlsTestServer(const std::filesystem::path& cert_chain, const std::filesystem::path& key, TlsServerMode mode = {});
    ~TlsTestServer();
    std::uint16_t port() const { return port_; }
    int handshakes_done() const { return handshakes_; }

private:
    boost::asio::io_context ioc_;
    boost::asio::ssl::context ctx_;
    std::uint16_t port_ = 0;
    std::atomic<int> handshakes_{0};
    TlsServerMode mode_;
    std::thread thread_;
};

}  // namespace velmar::test
