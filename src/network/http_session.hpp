#pragma once
// One accepted connection: read one request, let the handler fill the response, write it, end.
#include "network/request_handler.hpp"
#include "network/server_options.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>

#include <atomic>
#include <memory>
#include <optional>

namespace velmar::network {

// What has arrived is read and answered at once, without the reactor; only a request or a reply
// that has to wait for the peer goes through asynchronous operations, with their deadline.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // `open_count`, when given, was raised for this session by the listener and is lowered when it ends.
    HttpSession(boost::asio::ip::tcp::socket&& socket, std::shared_ptr<IHttpRequestHandler> handler,
                const ServerOptions& options, std::shared_ptr<std::atomic<std::size_t>> open_count = nullptr);
    // Takes a non-blocking descriptor that the reactor does not know yet; it is registered only
    // if the session has to wait.
    HttpSession(const boost::asio::any_io_executor& executor, int fd, std::shared_ptr<IHttpRequestHandler> handler,
                const ServerOptions& options, std::shared_ptr<std::atomic<std::size_t>> open_count = nullptr);
    ~HttpSession();

    void run();

private:
    void read_request();
    // Reads and parses what the socket holds now; false when the request is not complete yet.
    bool read_available();
    // Hands a descriptor of our own to the stream, for asynchronous operations; false if that fails.
    bool adopt_descriptor();
    int descriptor() { return fd_ >= 0 ? fd_ : stream_.socket().native_handle(); }
    void on_read(boost::beast::error_code ec, std::size_t bytes);
    void write_response();
    // The handler's response; a handler that throws HttpError gets its status, any other
    // exception a 500. A HEAD request gets the fields without the body.
    void process_request();
    void fresh_response(boost::beast::http::status status);
    void on_write(boost::beast::error_code ec, std::size_t bytes);

    // A request that cannot be served is answered with `status` and the connection closed.
    void reply_error(boost::beast::http::status status);
    void on_error_written(boost::beast::error_code ec, std::size_t bytes);
    void drain();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::shared_ptr<IHttpRequestHandler> handler_;
    HttpRequest request_;
    HttpResponse response_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::optional<boost::beast::http::response_serializer<boost::beast::http::string_body>> serializer_;
    int fd_ = -1;  // owned until adopt_descriptor()
    std::uint32_t header_limit_;
    std::uint64_t body_limit_;
    std::chrono::milliseconds idle_timeout_;
    std::uint64_t drained_ = 0;
    std::shared_ptr<std::atomic<std::size_t>> open_count_;
};

}  // namespace velmar::network
