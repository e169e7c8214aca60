#include "tls_test_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

namespace velmar::test {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

asio::awaitable<void> serve_one(asio::ssl::stream<tcp::socket> stream, std::atomic<int>& handshakes,
                                TlsServerMode mode) {
    auto [hs_ec] = co_await stream.async_handshake(asio::ssl::stream_base::server, kTuple);
    if (hs_ec) co_return;
    ++handshakes;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    auto [read_ec, read_n] = co_await http::async_read(stream, buffer, request, kTuple);
    if (!read_ec) {
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.body() = mode.reply ? mode.reply(std::string(request.target())) : "tls ok";
        response.prepare_payload();
        auto [write_ec, write_n] = co_await http::async_write(stream, response, kTuple);
        (void)write_ec;
    }
    if (!mode.close_notify) {
        boost::system::error_code ignored;
        stream.next_layer().close(ignored);
        co_return;
    }
    auto [sd_ec] = co_await stream.async_shutdown(kTuple);
    (void)sd_ec;
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, asio::ssl::context& ctx, std::atomic<int>& handshakes,
                                  TlsServerMode mode) {
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(kTuple);
        if (ec) co_return;
        asio::co_spawn(acceptor.get_executor(),
                       serve_one(asio::ssl::stream<tcp::socket>(std::move(socket), ctx), handshakes, mode), asio::detached);
    }
}

}  // namespace

TlsTestServer::TlsTestServer(const std::filesystem::path& cert_chain, const std::filesystem::path& key,
                             TlsServerMode mode)
    : ctx_(asio::ssl::context::tls_server), mode_(mode) {
    if (mode_.tls13_only) SSL_CTX_set_min_proto_version(ctx_.native_handle(), TLS1_3_VERSION);
    ctx_.use_certificate_chain_file(cert_chain.string());
    ctx_.use_private_key_file(key.string(), asio::ssl::context::pem);
    auto acceptor = std::make_shared<tcp::acceptor>(ioc_, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
    port_ = acceptor->local_endpoint().port();
    asio::co_spawn(ioc_, [acceptor, this]() -> asio::awaitable<void> { co_await accept_loop(*acceptor, ctx_, handshakes_, mode_); },
                   asio::detached);
    thread_ = std::thread([this] { ioc_.run(); });
}

TlsTestServer::~TlsTestServer() {
    ioc_.stop();
    thread_.join();
}

}  // namespace velmar::test
