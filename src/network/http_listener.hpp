#pragma once
// Accepts TCP connections and starts one session for each, up to a cap of sessions at once.
#include "network/request_handler.hpp"
#include "network/server_options.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

namespace velmar::network {

// options.max_sessions, lowered to a quarter of the process's current soft file limit (at least 8).
std::size_t session_cap(const ServerOptions& options);

class HttpListener : public std::enable_shared_from_this<HttpListener> {
public:
    // Opens, binds and listens; throws boost::system::system_error naming the failed step.
    HttpListener(boost::asio::io_context& ioc, std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler,
                 ServerOptions options);

    // Keeps exactly one accept pending, or a timer while the sessions are at their cap or accepts
    // fail; the listener must be owned by a shared pointer.
    void do_accept();

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
    std::size_t open_sessions() const { return *open_sessions_; }
    std::size_t max_sessions() const { return max_sessions_; }

private:
    void on_accept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    // One thread: waits for the listening socket to be readable and accepts with accept4 until
    // the backlog is empty (the reactor reports edges, so what is left would wait for the next).
    void accept_ready(boost::system::error_code ec);
    void accept_failed(boost::system::error_code ec);
    void retry_after(std::chrono::milliseconds wait);

    boost::asio::io_context& ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_timer_;
    std::shared_ptr<IHttpRequestHandler> handler_;
    ServerOptions options_;
    std::size_t max_sessions_;
    // Shared with the sessions, which count themselves out when they end.
    std::shared_ptr<std::atomic<std::size_t>> open_sessions_ = std::make_shared<std::atomic<std::size_t>>(0);
    std::chrono::milliseconds accept_backoff_{0};
};

}  // namespace velmar::network
