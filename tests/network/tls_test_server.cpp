/*
 * Runs a small TLS server on one background thread, with a coroutine per connection. The
 * constructor binds a port and starts accept_loop, which hands each accepted socket to its own
 * serve_one; that does the handshake, reads one request, records it, replies as TlsServerMode asks
 * and ends the connection. The request records are shared with the test's thread and guarded by
 * the mutex in Seen, while the handshake count is atomic. Connections take turns on the single
 * thread, so a callback in the mode that blocks holds up all of them.
 */
#include "tls_test_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <sstream>

namespace velmar::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// Makes each awaited operation return its error code as the first tuple element instead of
// throwing, so a client that hangs up is an ordinary early return.
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// The whole reply a little at a time: a tenth of the rate every 100 ms.
asio::awaitable<void> trickle(asio::ssl::stream<tcp::socket>& stream, const std::string& bytes, std::size_t rate) {
    // At least one byte, or a rate below 10 would give a step of 0 and the loop would never
    // advance. A rate of 1000 gives 100 bytes.
    const std::size_t piece = std::max<std::size_t>(1, rate / 10);
    asio::steady_timer timer(stream.get_executor());
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        auto [write_ec, write_n] =
            co_await asio::async_write(stream, asio::buffer(bytes.data() + at, std::min(piece, bytes.size() - at)), kTuple);
        if (write_ec) co_return;
        timer.expires_after(std::chrono::milliseconds(100));
        auto [timer_ec] = co_await timer.async_wait(kTuple);
        if (timer_ec) co_return;
    }
}

// Takes the stream by value, so the coroutine owns the connection for as long as it runs.
// `handshakes` and `seen` refer to the server's members.
asio::awaitable<void> serve_one(asio::ssl::stream<tcp::socket> stream, std::atomic<int>& handshakes,
                                TlsServerMode mode, TlsTestServer::Seen& seen) {
    auto [hs_ec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kTuple);
    if (hs_ec) co_return;
    ++handshakes;
    if (mode.silent) {
        // Reads what comes, answers nothing (not even a close notification), and holds the
        // connection until the server stops.
        char sink[4096];
        for (;;) {
            auto [ec, n] = co_await stream.async_read_some(asio::buffer(sink), kTuple);
            if (ec) break;
        }
        // The peer has gone, but waiting on a timer that does not expire keeps this coroutine, and
        // with it the socket, from ending.
        asio::steady_timer forever(stream.get_executor(), asio::steady_timer::time_point::max());
        auto [timer_ec] = co_await forever.async_wait(kTuple);
        (void)timer_ec;
        co_return;
    }
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    auto [read_ec, read_n] = co_await http::async_read(stream, buffer, request, kTuple);
    if (!read_ec) {
        const std::string target(request.target());
        {
            // Recorded before the reply is sent, so a client that has its answer can already find
            // its request in hosts() and targets(). The lock is released before the next co_await.
            std::lock_guard lock(seen.mutex);
            seen.hosts.emplace_back(request[http::field::host]);
            seen.targets.push_back(target);
        }
        TlsReply reply{200, "tls ok", std::nullopt};
        if (mode.answer)
            reply = mode.answer(target);
        else if (mode.reply)
            reply.body = mode.reply(target);
        http::response<http::string_body> response{static_cast<http::status>(reply.status), request.version()};
        response.body() = std::move(reply.body);
        response.prepare_payload();
        if (reply.announced) {
            std::ostringstream header;
            // Replaces the length that prepare_payload worked out. With 100 announced and the body
            // "tls ok", the header says 100, 6 bytes follow and the connection closes. Header and
            // body are joined by hand so that they go out as they are, despite the mismatch.
            response.content_length(*reply.announced);
            header << response.base();
            const std::string bytes = header.str() + response.body();
            auto [write_ec, write_n] = co_await asio::async_write(stream, asio::buffer(bytes), kTuple);
            (void)write_ec;
            boost::system::error_code ignored;
            stream.next_layer().close(ignored);
            co_return;
        }
        if (mode.bytes_per_second != 0) {
            std::ostringstream text;
            text << response;
            // The temporary string lives until the end of this full expression, so trickle's
            // reference stays valid throughout. The header is part of the text and is slowed down
            // too.
            co_await trickle(stream, text.str(), mode.bytes_per_second);
        } else {
            auto [write_ec, write_n] = co_await http::async_write(stream, response, kTuple);
            (void)write_ec;
        }
    }
    // Closing the TCP socket without a TLS shutdown leaves the client with an end of stream that
    // no close notification announced.
    if (!mode.close_notify) {
        boost::system::error_code ignored;
        stream.next_layer().close(ignored);
        co_return;
    }
    auto [sd_ec] = co_await stream.async_shutdown(kTuple);
    (void)sd_ec;
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, asio::ssl::context& ctx, std::atomic<int>& handshakes,
                                  TlsServerMode mode, TlsTestServer::Seen& seen) {
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(kTuple);
        if (ec) co_return;
        // Detached, so the next accept does not wait for this connection to finish.
        asio::co_spawn(acceptor.get_executor(),
                       serve_one(asio::ssl::stream<tcp::socket>(std::move(socket), ctx), handshakes, mode, seen),
                       asio::detached);
    }
}

}  // namespace

TlsTestServer::TlsTestServer(const std::filesystem::path& cert_chain, const std::filesystem::path& key,
                             TlsServerMode mode)
    : ctx_(asio::ssl::context::tls_server), mode_(mode) {
    // Raising the minimum leaves 1.3 as the one version offered, so a client limited to 1.2 fails
    // in the handshake.
    if (mode_.tls13_only) SSL_CTX_set_min_proto_version(ctx_.native_handle(), TLS1_3_VERSION);
    ctx_.use_certificate_chain_file(cert_chain.string());
    ctx_.use_private_key_file(key.string(), asio::ssl::context::pem);
    const auto address = mode_.ipv6 ? asio::ip::address(asio::ip::make_address_v6("::1"))
                                    : asio::ip::address(asio::ip::make_address_v4("127.0.0.1"));
    // Port 0 lets the system choose a free port, which is read back below. The acceptor is
    // listening once constructed, so a client may connect as soon as this constructor returns.
    auto acceptor = std::make_shared<tcp::acceptor>(ioc_, tcp::endpoint(address, 0));
    port_ = acceptor->local_endpoint().port();
    asio::co_spawn(
        ioc_, [acceptor, this]() -> asio::awaitable<void> { co_await accept_loop(*acceptor, ctx_, handshakes_, mode_, seen_); },
        asio::detached);
    // Started last: run() returns at once when there is no work, so the accept loop has to be
    // queued before it.
    thread_ = std::thread([this] { ioc_.run(); });
}

TlsTestServer::~TlsTestServer() {
    // The accept loop always has an operation pending, so without the stop run() would not return
    // and the join would hang.
    ioc_.stop();
    thread_.join();
}

std::string TlsTestServer::url(const std::string& target) const {
    return (mode_.ipv6 ? "https://[::1]:" : "https://127.0.0.1:") + std::to_string(port_) + target;
}

std::vector<std::string> TlsTestServer::hosts() const {
    std::lock_guard lock(seen_.mutex);
    return seen_.hosts;
}

std::vector<std::string> TlsTestServer::targets() const {
    std::lock_guard lock(seen_.mutex);
    return seen_.targets;
}

}  // namespace velmar::test
