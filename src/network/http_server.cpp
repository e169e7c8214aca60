#include "network/http_server.hpp"

#include "network/http_listener.hpp"
#include "network/net_logger.hpp"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace velmar::network {

HttpServer::HttpServer(std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler, ServerOptions options)
    : threads_(std::max(1u, options.threads)),
      ioc_(static_cast<int>(threads_)),
      listener_(std::make_shared<HttpListener>(ioc_, port, std::move(handler), std::move(options))) {
    listener_->do_accept();
}

HttpServer::~HttpServer() {
    ioc_.stop();
    listener_.reset();
}

void HttpServer::run() {
    std::vector<std::thread> helpers;
    helpers.reserve(threads_ - 1);
    for (unsigned i = 1; i < threads_; ++i) helpers.emplace_back([this] { serve(); });
    serve();
    for (auto& helper : helpers) helper.join();
}

void HttpServer::serve() {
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

std::size_t HttpServer::open_sessions() const { return listener_->open_sessions(); }

std::size_t HttpServer::max_sessions() const { return listener_->max_sessions(); }

}  // namespace velmar::network
