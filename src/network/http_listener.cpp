#include "network/http_listener.hpp"

#include "network/http_session.hpp"
#include "network/net_logger.hpp"

#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>

namespace velmar::network {

namespace asio = boost::asio;
using boost::system::error_code;

namespace {

void check(const error_code& ec, const char* step) {
    if (ec) throw boost::system::system_error(ec, step);
}

}  // namespace

HttpListener::HttpListener(asio::io_context& ioc, std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler,
                           ServerOptions options)
    : ioc_(ioc), acceptor_(ioc), handler_(std::move(handler)), options_(std::move(options)) {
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
    acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    check(ec, "listen");
}

void HttpListener::do_accept() {
    auto done = boost::beast::bind_front_handler(&HttpListener::on_accept, shared_from_this());
    // On one thread a session's steps never run at once: its socket needs no strand of its own.
    if (options_.threads <= 1) acceptor_.async_accept(ioc_, std::move(done));
    else acceptor_.async_accept(asio::make_strand(ioc_), std::move(done));
}

void HttpListener::on_accept(error_code ec, asio::ip::tcp::socket socket) {
    get_net_logger()->debug("Async Connect Handle");
    if (!ec) std::make_shared<HttpSession>(std::move(socket), handler_, options_)->run();
    do_accept();
}

}  // namespace velmar::network
