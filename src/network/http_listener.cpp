#include "network/http_listener.hpp"

#include "network/http_session.hpp"
#include "network/net_logger.hpp"

#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>

#include <algorithm>

namespace velmar::network {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

void check(const error_code& ec, const char* step) {
    if (ec) throw boost::system::system_error(ec, step);
}

// How long a failing accept (no descriptor left, no buffers) waits before the next, doubling.
constexpr std::chrono::milliseconds kFirstAcceptBackoff{10};
constexpr std::chrono::milliseconds kLastAcceptBackoff{1000};
// How often a listener at its cap looks for a free slot.
constexpr std::chrono::milliseconds kFullWait{20};
constexpr std::size_t kFewestSessions = 8;
// The kernel's unit for holding a connection until its first bytes; a silent client is handed over
// after about this long (its handshake answered a second time), and its session waits the rest.
constexpr std::chrono::seconds kDeferAccept{1};

}  // namespace

std::size_t session_cap(const ServerOptions& options) {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur == RLIM_INFINITY) return options.max_sessions;
    const auto quarter = std::max<std::size_t>(kFewestSessions, static_cast<std::size_t>(files.rlim_cur / 4));
    return std::min(options.max_sessions, quarter);
}

HttpListener::HttpListener(asio::io_context& ioc, std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler,
                           ServerOptions options)
    : ioc_(ioc),
      acceptor_(ioc),
      retry_timer_(ioc),
      handler_(std::move(handler)),
      options_(std::move(options)),
      max_sessions_(session_cap(options_)) {
    error_code ec;
    const asio::ip::address_v4 address = asio::ip::make_address_v4(options_.address, ec);
    check(ec, "address");
    const asio::ip::tcp::endpoint endpoint(address, port);
    acceptor_.open(endpoint.protocol(), ec);
    check(ec, "open");
    acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    check(ec, "set_option");
    acceptor_.bind(endpoint, ec);
    check(ec, "bind");
    // Connections are accepted once their request has begun to arrive, so that a session finds it
    // at once instead of waiting for it through the reactor. Only a speed-up: a failure is ignored.
    if (options_.idle_timeout >= kDeferAccept) {
        const int seconds = static_cast<int>(kDeferAccept.count());
        ::setsockopt(acceptor_.native_handle(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &seconds, sizeof seconds);
    }
    acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    check(ec, "listen");
}

void HttpListener::do_accept() {
    if (*open_sessions_ >= max_sessions_) return retry_after(kFullWait);
    if (options_.threads <= 1) {
        acceptor_.async_wait(asio::socket_base::wait_read,
                             boost::beast::bind_front_handler(&HttpListener::accept_ready, shared_from_this()));
        return;
    }
    // Several threads: an edge that another thread takes between our last accept and a new wait
    // would be lost, so the reactor's own accept is used; each session gets a strand.
    acceptor_.async_accept(asio::make_strand(ioc_),
                           boost::beast::bind_front_handler(&HttpListener::on_accept, shared_from_this()));
}

void HttpListener::on_accept(error_code ec, asio::ip::tcp::socket socket) {
    get_net_logger()->debug("Async Connect Handle");
    if (ec == asio::error::operation_aborted) return;
    if (ec) return accept_failed(ec);
    accept_backoff_ = std::chrono::milliseconds(0);
    ++*open_sessions_;
    auto session = std::make_shared<HttpSession>(std::move(socket), handler_, options_, open_sessions_);
    // The next accept first: a session answers what has arrived at once, on this thread when its
    // strand is free, and a handler may wait; the other threads go on accepting meanwhile.
    do_accept();
    session->run();
}

void HttpListener::accept_ready(error_code ec) {
    if (ec == asio::error::operation_aborted) return;
    while (!ec) {
        if (*open_sessions_ >= max_sessions_) return retry_after(kFullWait);
        const int fd = ::accept4(acceptor_.native_handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        get_net_logger()->debug("Async Connect Handle");
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            ec.assign(errno, boost::system::system_category());
            break;
        }
        accept_backoff_ = std::chrono::milliseconds(0);
        ++*open_sessions_;
        // The session runs inline (on one thread nothing else could run meanwhile); whatever it
        // throws must not end the accepting.
        try {
            std::make_shared<HttpSession>(ioc_.get_executor(), fd, handler_, options_, open_sessions_)->run();
        } catch (const std::exception& e) {
            get_net_logger()->error("IOC Run error {} observed", e.what());
        }
    }
    if (ec) return accept_failed(ec);
    do_accept();
}

void HttpListener::accept_failed(error_code ec) {
    // Out of descriptors or buffers: accepting again at once would only spin.
    if (accept_backoff_.count() == 0) get_net_logger()->warn("Accept Failed {}", ec.message());
    accept_backoff_ = std::clamp(accept_backoff_ * 2, kFirstAcceptBackoff, kLastAcceptBackoff);
    retry_after(accept_backoff_);
}

void HttpListener::retry_after(std::chrono::milliseconds wait) {
    retry_timer_.expires_after(wait);
    retry_timer_.async_wait([self = shared_from_this()](error_code ec) {
        if (ec) return;
        // Connections that came meanwhile raised no new edge: accept them before waiting again.
        if (self->options_.threads <= 1) self->accept_ready({});
        else self->do_accept();
    });
}

}  // namespace velmar::network
