#pragma once
// Accepts TCP connections and starts one session for each.
#include "network/request_handler.hpp"
#include "network/server_options.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>

namespace velmar::network {

class HttpListener : public std::enable_shared_from_this<HttpListener> {
public:
    // Opens, binds and listens; throws boost::system::system_error naming the failed step.
    HttpListener(boost::asio::io_context& ioc, std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler,
                 ServerOptions options);

    // Keeps exactly one accept pending; the listener must be owned by a shared pointer.
    void do_accept();

    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

private:
    void on_accept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

    boost::asio::io_context& ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::shared_ptr<IHttpRequestHandler> handler_;
    ServerOptions options_;
};

}  // namespace velmar::network
