#pragma once
// A small asynchronous HTTP/1.1 server: one I/O context, one listener, one handler for all.
#include "network/request_handler.hpp"
#include "network/server_options.hpp"

#include <boost/asio/io_context.hpp>

#include <memory>

namespace velmar::network {

class HttpListener;

class HttpServer {
public:
    // Listens at once (port 0 picks a free one); serves only inside run(). Throws
    // boost::system::system_error when the port cannot be opened, bound or listened on.
    HttpServer(std::uint16_t port, std::shared_ptr<IHttpRequestHandler> handler, ServerOptions options = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Serves on the calling thread, and on options.threads - 1 more that it starts and joins,
    // until stop(); a completion that throws is logged and serving goes on.
    void run();
    // Makes run() return; any thread.
    void stop();

    std::uint16_t port() const;
    // Connections being served now, and how many may be at once.
    std::size_t open_sessions() const;
    std::size_t max_sessions() const;

private:
    void serve();

    unsigned threads_;
    boost::asio::io_context ioc_;
    std::shared_ptr<HttpListener> listener_;
};

}  // namespace velmar::network
