#include "network/h_client.hpp"

#include "network/net_logger.hpp"
#include "network/tls_verify.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <nlohmann/json.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace velmar::network::client::h_client {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using boost::system::error_code;
using boost::system::system_error;

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

// A JSON value sent only by DELETE when it has content.
bool json_empty(const nlohmann::json& j) {
    return j.is_null() || ((j.is_object() || j.is_array()) && j.empty());
}

void log_content_length(const http::response_parser<http::buffer_body>& parser) {
    if (auto length = parser.content_length()) get_net_logger()->debug("Content Length {}", *length);
}

std::unique_ptr<asio::ssl::context> make_tls_context() {
    auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tlsv12_client);
    ctx->set_options(asio::ssl::context::no_compression);
    ctx->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
    ctx->set_default_verify_paths();
    SSL_CTX_set_verify(ctx->native_handle(), SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                       &verify_with_system_store);
    return ctx;
}

// A port the connection can use: a decimal number from 1 to 65535.
void check_port(std::string_view port) {
    unsigned long value = 0;
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) value = std::stoul(std::string(port));
    if (!digits || value < 1 || value > 65535)
        throw std::invalid_argument(fmt::format("Port {} Out of Range (1 to 65535)", port));
}

// The Host field: an IPv6 literal between brackets, and the port when it is not the scheme's.
std::string host_field(std::string_view host, std::string_view port, bool tls) {
    std::string field = host.find(':') != std::string_view::npos ? fmt::format("[{}]", host) : std::string(host);
    if (port != (tls ? "443" : "80")) field += fmt::format(":{}", port);
    return field;
}

error_code last_ssl_error() {
    const unsigned long code = ERR_get_error();
    if (code == 0) return asio::error::invalid_argument;
    return error_code(static_cast<int>(code), asio::error::get_ssl_category());
}

}  // namespace

template <class P>
HClient<P>::HClient(std::string_view host, std::string_view port, const ClientTimeouts& timeouts)
    : ioc_(1),
      resolver_(ioc_),
      host_(host),
      port_(port),
      host_field_(host_field(host, port, P::tls)),
      timeouts_(timeouts),
      chunk_(kChunkBytes) {
    check_port(port);
    // Room for one read of whatever has arrived, up to a chunk (the parser's own default is 512
    // bytes a read).
    buffer_.reserve(kChunkBytes);
    if constexpr (P::tls) ssl_ctx_ = make_tls_context();
}

template <class P>
HClient<P>::~HClient() {
    if (connected_) close_quietly();
}

// Starts one asynchronous operation and runs the private context until it has completed; the
// stream's own timer bounds it.
template <class P>
template <class Initiate>
error_code HClient<P>::run_op(Initiate&& initiate) {
    error_code result = asio::error::would_block;
    initiate([&result](const error_code& ec, auto&&...) { result = ec; });
    ioc_.restart();
    ioc_.run();
    return result;
}

template <class P>
beast::tcp_stream& HClient<P>::lowest() {
    return beast::get_lowest_layer(*stream_);
}

template <class P>
void HClient<P>::connect() {
    asio::ip::tcp::resolver::results_type endpoints;
    error_code ec = run_op([&](auto done) {
        resolver_.async_resolve(host_, port_, [&endpoints, done](const error_code& e, auto results) mutable {
            endpoints = std::move(results);
            done(e);
        });
    });
    if (ec) throw system_error(ec, "resolve");

    if constexpr (P::tls) {
        stream_.emplace(ioc_, *ssl_ctx_);
        SSL* ssl = stream_->native_handle();
        if (!SSL_set_tlsext_host_name(ssl, host_.c_str()) || !SSL_set1_host(ssl, host_.c_str())) {
            error_code name_ec = last_ssl_error();
            get_net_logger()->error("Ssl Set host Name Failed {}", name_ec.message());
            throw system_error(name_ec);
        }
    } else {
        stream_.emplace(ioc_);
    }

    lowest().expires_after(timeouts_.connect);
    ec = run_op([&](auto done) { lowest().async_connect(endpoints, done); });
    if (ec) throw system_error(ec, "connect");
    if constexpr (P::tls) {
        ec = run_op([&](auto done) { stream_->async_handshake(asio::ssl::stream_base::client, done); });
        if (ec) throw system_error(ec, "handshake");
    }
    lowest().expires_never();
    connected_ = true;
}

template <class P>
void HClient<P>::shutdown() {
    error_code ec;
    if constexpr (P::tls) {
        lowest().expires_after(timeouts_.io);
        ec = run_op([&](auto done) { stream_->async_shutdown(done); });
        stream_.reset();
        connected_ = false;
        // The response is complete; a peer that closes without its close notification (the kernel
        // may then answer ours with a reset), or that never sends one, does not make it fail.
        if (!ec || ec == boost::system::errc::not_connected || ec == asio::ssl::error::stream_truncated ||
            ec == asio::error::eof || ec == asio::error::connection_reset || ec == beast::error::timeout)
            return;
    } else {
        lowest().socket().shutdown(asio::ip::tcp::socket::shutdown_both, ec);
        connected_ = false;
        if (!ec || ec == boost::system::errc::not_connected) return;
    }
    throw system_error(ec, "shutdown");
}

template <class P>
void HClient<P>::close_quietly() noexcept {
    if (stream_) {
        error_code ignored;
        lowest().socket().close(ignored);
        stream_.reset();
    }
    connected_ = false;
}

template <class P>
void HClient<P>::fail_response(const error_code& ec) noexcept {
    get_net_logger()->error("H Client Error {}", ec.message());
    close_quietly();
}

template <class P>
HttpRequest HClient<P>::make_request(http::verb verb, std::string_view target, std::string body, BodyRule rule,
                                     bool json) const {
    HttpRequest req{verb, target, version_};
    const bool with_body = rule == BodyRule::Always || (rule == BodyRule::IfNotEmpty && !body.empty());
    req.set(http::field::host, host_field_);
    if (json && with_body && verb != http::verb::delete_) req.set(http::field::content_type, "application/json");
    req.set(http::field::user_agent, "Boost.Beast/345");
    if (authorization_) req.set(http::field::authorization, *authorization_);
    if (json && with_body && verb == http::verb::delete_) req.set(http::field::content_type, "application/json");
    if (with_body) {
        req.body() = std::move(body);
        req.prepare_payload();
    }
    return req;
}

template <class P>
void HClient<P>::write(const HttpRequest& request) {
    lowest().expires_after(timeouts_.io);
    error_code ec = run_op([&](auto done) { http::async_write(*stream_, request, done); });
    if (ec) {
        close_quietly();
        throw system_error(ec, "write");
    }
}

template <class P>
error_code HClient<P>::read_header(Parser& parser, boost::optional<std::uint64_t> body_limit) {
    buffer_.consume(buffer_.size());
    parser.header_limit(kResponseHeaderLimit);
    // Set before the header: an announced length above the limit fails there, before any body is read.
    parser.body_limit(body_limit);
    lowest().expires_after(timeouts_.io);
    error_code ec = run_op([&](auto done) { http::async_read_header(*stream_, buffer_, parser, done); });
    if (ec) return ec;
    last_status_ = parser.get().result_int();
    return ec;
}

// Reads the rest of the body through the chunk buffer and hands on what each read brought, so a
// slow sender is seen as it sends. The I/O deadline bounds the wait for the next bytes, not for a
// whole buffer: any bytes received renew it. A body that ends early is an error.
template <class P>
template <class Sink>
error_code HClient<P>::read_body(Parser& parser, Sink&& sink) {
    while (!parser.is_done()) {
        auto& body = parser.get().body();
        body.data = chunk_.data();
        body.size = chunk_.size();
        // Bytes already received are parsed on without waiting, so they go on in one piece.
        do {
            lowest().expires_after(timeouts_.io);
            error_code ec = run_op([&](auto done) { http::async_read_some(*stream_, buffer_, parser, done); });
            if (ec == http::error::need_buffer) ec = {};
            if (ec) return ec;
        } while (!parser.is_done() && parser.get().body().size > 0 && buffer_.size() > 0);
        const std::size_t n = chunk_.size() - parser.get().body().size;
        if (n > 0) sink(std::string_view(chunk_.data(), n));
    }
    return {};
}

template <class P>
std::optional<std::string> HClient<P>::read_response() {
    Parser parser;
    error_code ec = read_header(parser, kStringBodyLimit);
    std::string out;
    if (!ec) {
        log_content_length(parser);
        if (auto length = parser.content_length()) out.reserve(std::min<std::uint64_t>(*length, kWholeBodyLimit));
        ec = read_body(parser, [&out](std::string_view piece) { out.append(piece); });
    }
    if (ec) {
        fail_response(ec);
        return std::nullopt;
    }
    return out;
}

template <class P>
bool HClient<P>::read_chunked(const ChunkCallback& on_chunk) {
    Parser parser;
    error_code ec = read_header(parser, boost::none);
    if (ec) {
        fail_response(ec);
        return false;
    }
    log_content_length(parser);
    if (last_status_ / 100 != 2) {
        // An error page is not the file that was asked for.
        get_net_logger()->error("H Client Error {}", fmt::format("HTTP status {}", last_status_));
        close_quietly();
        return false;
    }
    const auto announced = parser.content_length();
    const std::uint64_t total = announced.value_or(0);
    // What each read brings goes on to the callback at once: the receiver shows progress as the
    // bytes arrive, and memory stays bounded by one read. An empty body still gives one call.
    std::uint64_t received = 0;
    bool called = false;
    ec = read_body(parser, [&](std::string_view piece) {
        received += piece.size();
        called = true;
        on_chunk(ChunckInfo{piece.size(), received, total}, piece);
    });
    if (ec) {
        fail_response(ec);
        return false;
    }
    if (!called) on_chunk(ChunckInfo{0, 0, total}, std::string_view());
    return true;
}

template <class P>
std::string HClient<P>::exchange(const HttpRequest& request) {
    connect();
    write(request);
    auto body = read_response();
    if (!body) return {};
    shutdown();
    return std::move(*body);
}

template <class P>
void HClient<P>::send(const HttpRequest& request, HttpResponse& response) {
    connect();
    write(request);
    Parser parser;
    if (request.method() == http::verb::head) parser.skip(true);  // a HEAD reply announces a body it does not send
    error_code ec = read_header(parser, kStringBodyLimit);
    std::string body;
    if (!ec) ec = read_body(parser, [&body](std::string_view piece) { body.append(piece); });
    if (ec) {
        fail_response(ec);
        return;
    }
    response.base() = parser.get().base();
    response.body() = std::move(body);
    shutdown();
}

template <class P>
std::string HClient<P>::get(std::string_view target) {
    return exchange(make_request(http::verb::get, target, {}, BodyRule::None, false));
}

template <class P>
std::string HClient<P>::post(std::string_view target, const nlohmann::json& body) {
    return exchange(make_request(http::verb::post, target, body.dump(), BodyRule::Always, true));
}

template <class P>
std::string HClient<P>::post(std::string_view target, std::string_view body) {
    return exchange(make_request(http::verb::post, target, std::string(body), BodyRule::Always, false));
}

template <class P>
std::string HClient<P>::put(std::string_view target, const nlohmann::json& body) {
    return exchange(make_request(http::verb::put, target, body.dump(), BodyRule::Always, true));
}

template <class P>
std::string HClient<P>::put(std::string_view target, std::string_view body) {
    return exchange(make_request(http::verb::put, target, std::string(body), BodyRule::Always, false));
}

template <class P>
std::string HClient<P>::del(std::string_view target, const nlohmann::json& body) {
    std::string text = json_empty(body) ? std::string() : body.dump();
    return exchange(make_request(http::verb::delete_, target, std::move(text), BodyRule::IfNotEmpty, true));
}

template <class P>
std::string HClient<P>::del(std::string_view target, std::string_view body) {
    return exchange(make_request(http::verb::delete_, target, std::string(body), BodyRule::IfNotEmpty, false));
}

template <class P>
bool HClient<P>::download(std::string_view target, const ChunkCallback& on_chunk) {
    if (!on_chunk) throw std::bad_function_call();
    connect();
    write(make_request(http::verb::get, target, {}, BodyRule::None, false));
    if (!read_chunked(on_chunk)) return false;
    shutdown();
    return true;
}

template class HClient<internal_::Stream>;
template class HClient<internal_::SSLStream>;

}  // namespace velmar::network::client::h_client
