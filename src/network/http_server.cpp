#include "network/http_server.hpp"

#include "network/http_listener.hpp"
#include "network/net_logger.hpp"

#include <exception>

namespace velmar::network {

HttpServer::HttpServer(std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler, ServerOptions options)
    : ioc_(1), listener_(std::make_shared<HttpListener>(ioc_, port, std::move(handler), std::move(options))) {
    listener_->do_accept();
}

HttpServer::~HttpServer() {
    ioc_.stop();
    listener_.reset();
}

void HttpServer::run() {
    for (;;) {
        try {
            ioc_.run();
            return;
        } catch (const std::exception& e) {
            get_net_logger()->error("IOC Run error {} observed", e.what());
        } catch (...) {
            get_net_logger()->error("Unknown Catch Error in IOC Run");
        }
    }
}

void HttpServer::stop() { ioc_.stop(); }

std::uint16_t HttpServer::port() const { return listener_->port(); }

}  // namespace velmar::network
