#pragma once
// A TLS HTTP server on 127.0.0.1 (or ::1) for the client tests: answers every request with
// "tls ok", or with what `reply` or `answer` gives for the request's target.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velmar::test {

struct TlsReply {
    unsigned status = 200;
    std::string body;
    // Set: the Content-Length sent, whatever the body's length; a shorter body then ends with the
    // connection closed.
    std::optional<std::uint64_t> announced;
};

struct TlsServerMode {
    bool close_notify = true;  // false: close the TCP connection right after the response
    bool tls13_only = false;
    std::function<std::string(const std::string& target)> reply = nullptr;  // the body of a 200 reply
    std::function<TlsReply(const std::string& target)> answer = nullptr;    // status and body; before `reply`
    bool ipv6 = false;                // listen on ::1
    std::size_t bytes_per_second = 0;  // 0: send at once; otherwise the whole reply trickles at this rate
    bool silent = false;              // complete the handshake, then never answer
};

class TlsTestServer {
public:
    TlsTestServer(const std::filesystem::path& cert_chain, const std::filesystem::path& key, TlsServerMode mode = {});
    ~TlsTestServer();
    std::uint16_t port() const { return port_; }
    int handshakes_done() const { return handshakes_; }
    // "https://127.0.0.1:<port><target>" (or "https://[::1]:…").
    std::string url(const std::string& target) const;
    // The Host field of every request read so far, in order.
    std::vector<std::string> hosts() const;
    // The target of every request read so far, in order.
    std::vector<std::string> targets() const;

    struct Seen {
        mutable std::mutex mutex;
        std::vector<std::string> hosts, targets;
    };

private:
    boost::asio::io_context ioc_;
    boost::asio::ssl::context ctx_;
    std::uint16_t port_ = 0;
    std::atomic<int> handshakes_{0};
    TlsServerMode mode_;
    Seen seen_;
    std::thread thread_;
};

}  // namespace velmar::test
