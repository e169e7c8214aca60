#include "network/http_session.hpp"

#include "network/http_error.hpp"
#include "network/net_logger.hpp"
#include "network/socket_writer.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmar::network {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

// After an error reply, what is left of the request is read and dropped for this long (so that
// closing does not reset the connection before the client has read the reply), up to this much.
constexpr std::chrono::milliseconds kDrainTime{2000};
constexpr std::uint64_t kDrainBytes = 16u * 1024 * 1024;
constexpr std::size_t kDrainChunk = 16 * 1024;
// Bytes asked of the socket per read while a request comes in.
constexpr std::size_t kReadChunk = 16 * 1024;

bool is_http_parse_error(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

// How long the kernel held a connection that has sent nothing before it was accepted: a listener
// that waits for the first bytes answers a silent client's handshake again after 1 s, then 2 s,
// 4 s..., and hands the connection over after the last answer; the new socket counts the answers
// sent again as its retransmissions.
std::chrono::milliseconds held_before_accept(int fd) {
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return {};
    const unsigned answers_again = std::min(info.tcpi_total_retrans, 16u);
    return std::chrono::seconds((1u << answers_again) - 1);
}

}  // namespace

HttpSession::HttpSession(asio::ip::tcp::socket&& socket, std::shared_ptr<IHttpRequestHandler> handler,
                         const ServerOptions& options, std::shared_ptr<std::atomic<std::size_t>> open_count)
    : stream_(std::move(socket)),
      handler_(std::move(handler)),
      header_limit_(options.header_limit),
      body_limit_(options.body_limit),
      idle_timeout_(options.idle_timeout),
      open_count_(std::move(open_count)) {
    get_net_logger()->debug("Http Session Construct {}", static_cast<const void*>(this));
}

HttpSession::HttpSession(const asio::any_io_executor& executor, int fd, std::shared_ptr<IHttpRequestHandler> handler,
                         const ServerOptions& options, std::shared_ptr<std::atomic<std::size_t>> open_count)
    : stream_(executor),
      handler_(std::move(handler)),
      fd_(fd),
      header_limit_(options.header_limit),
      body_limit_(options.body_limit),
      idle_timeout_(options.idle_timeout),
      open_count_(std::move(open_count)) {
    get_net_logger()->debug("Http Session Construct {}", static_cast<const void*>(this));
}

HttpSession::~HttpSession() {
    get_net_logger()->debug("Http Session Destruct {}", static_cast<const void*>(this));
    // Counted out before the socket closes, so a peer that sees the close sees the count too.
    if (open_count_) --*open_count_;
    if (fd_ >= 0) ::close(fd_);
}

bool HttpSession::adopt_descriptor() {
    if (fd_ < 0) return stream_.socket().is_open();
    beast::error_code ec;
    stream_.socket().assign(asio::ip::tcp::v4(), fd_, ec);
    if (ec) return false;  // the destructor closes it
    fd_ = -1;
    return true;
}

void HttpSession::run() {
    asio::dispatch(stream_.get_executor(), beast::bind_front_handler(&HttpSession::read_request, shared_from_this()));
}

void HttpSession::read_request() {
    parser_.emplace();
    parser_->header_limit(header_limit_);
    parser_->body_limit(body_limit_);
    parser_->eager(true);
    if (read_available()) return;
    // The idle deadline counts from the connection, not from its accept.
    auto wait = idle_timeout_;
    if (buffer_.size() == 0 && !parser_->got_some())
        wait -= std::chrono::duration_cast<std::chrono::milliseconds>(held_before_accept(descriptor()));
    // Silent for the whole deadline already: closed without a reply.
    if (wait <= std::chrono::milliseconds(0) || !adopt_descriptor()) return;
    stream_.expires_after(wait);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::on_read, shared_from_this()));
}

bool HttpSession::read_available() {
    for (;;) {
        const auto space = buffer_.prepare(kReadChunk);
        const ssize_t got = ::recv(descriptor(), space.data(), space.size(), MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
            on_read(beast::error_code(errno, boost::system::system_category()), 0);
            return true;
        }
        beast::error_code ec;
        if (got == 0) {
            if (parser_->got_some()) parser_->put_eof(ec);
            else ec = http::error::end_of_stream;
            on_read(ec ? ec : beast::error_code(http::error::partial_message), 0);
            return true;
        }
        buffer_.commit(static_cast<std::size_t>(got));
        while (buffer_.size() > 0 && !parser_->is_done()) {
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) {
                ec = {};
                break;
            }
            if (ec) {
                on_read(ec, 0);
                return true;
            }
        }
        if (parser_->is_done()) {
            on_read({}, 0);
            return true;
        }
        // A short read took all there was: wait for the rest instead of asking again.
        if (static_cast<std::size_t>(got) < space.size()) return false;
    }
}

void HttpSession::on_read(beast::error_code ec, std::size_t /*bytes*/) {
    get_net_logger()->debug("Async Read Job Process");
    if (!ec) {
        request_ = parser_->release();
        parser_.reset();
        write_response();
        return;
    }
    if (ec == http::error::body_limit) return reply_error(http::status::payload_too_large);
    if (ec == http::error::header_limit) return reply_error(http::status::request_header_fields_too_large);
    if (is_http_parse_error(ec)) return reply_error(http::status::bad_request);
    // The peer left, or stayed silent past the idle timeout: end without a reply.
}

void HttpSession::write_response() {
    process_request();
    serializer_.emplace(response_);
    // The socket is closed as soon as the reply is out, or goes on asynchronously, which sends
    // what is held back.
    SocketWriter writer(descriptor(), SocketWriter::Then::closes);
    beast::error_code ec;
    while (!ec && !serializer_->is_done()) http::write_some(writer, *serializer_, ec);
    // Sent whole, or the peer is gone: the session ends and closes the socket.
    if (ec != asio::error::would_block || !adopt_descriptor()) return;
    stream_.expires_after(idle_timeout_);
    http::async_write(stream_, *serializer_, beast::bind_front_handler(&HttpSession::on_write, shared_from_this()));
}

void HttpSession::process_request() {
    // Every poll of the phone remote passes here several times a second: debug only.
    get_net_logger()->debug("Request URL {}", std::string_view(request_.target().data(), request_.target().size()));
    try {
        fresh_response(http::status::ok);
        (*handler_)(request_, response_);
        response_.prepare_payload();
    } catch (const HttpError& e) {
        get_net_logger()->info("Request Refused {} {}", static_cast<unsigned>(e.status()), e.what());
        fresh_response(e.status());
        response_.set(http::field::content_type, "text/plain");
        response_.body() = e.what();
        response_.prepare_payload();
    } catch (const std::exception& e) {
        // A failing handler still answers, so the client is not left with a closed socket.
        get_net_logger()->error("IOC Run error {} observed", e.what());
        fresh_response(http::status::internal_server_error);
        response_.prepare_payload();
    }
    if (request_.method() == http::verb::head) {
        // The fields of a GET, Content-Length included, and no body.
        const auto length = response_.body().size();
        response_.body().clear();
        response_.content_length(length);
    }
}

void HttpSession::fresh_response(http::status status) {
    // Every connection ends after its response, and the response says so ("Connection: close",
    // set while it is still HTTP/1.1), so that clients do not count the close as an error.
    response_ = HttpResponse{status, 11};
    response_.keep_alive(false);
    response_.version(request_.version());
    response_.set(http::field::server, "Velmar");
}

void HttpSession::on_write(beast::error_code /*ec*/, std::size_t /*bytes*/) {
    // Nothing more is read: the session ends here and its socket is closed, which also ends the
    // sending side, so no separate shutdown is needed.
}

void HttpSession::reply_error(http::status status) {
    parser_.reset();
    if (!adopt_descriptor()) return;
    response_ = HttpResponse{status, 11};
    response_.set(http::field::server, "Velmar");
    response_.keep_alive(false);
    response_.prepare_payload();
    stream_.expires_after(idle_timeout_);
    http::async_write(stream_, response_,
                      beast::bind_front_handler(&HttpSession::on_error_written, shared_from_this()));
}

void HttpSession::on_error_written(beast::error_code ec, std::size_t /*bytes*/) {
    if (ec) return;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) return;
    buffer_.consume(buffer_.size());
    stream_.expires_after(std::min(kDrainTime, idle_timeout_));
    drain();
}

void HttpSession::drain() {
    stream_.async_read_some(buffer_.prepare(kDrainChunk),
                            [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                self->drained_ += bytes;
                                if (ec || self->drained_ > kDrainBytes) return;
                                self->drain();
                            });
}

}  // namespace velmar::network
