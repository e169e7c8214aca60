#pragma once
// HClient: the synchronous client of one server over a stream policy (plain TCP or TLS).
// Each operation runs on the client's own I/O context on the calling thread, under deadlines.
#include "network/http_client.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/verb.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar::network::client {

namespace internal_ {

struct Stream {
    using stream_type = boost::beast::tcp_stream;
    static constexpr bool tls = false;
};

struct SSLStream {
    using stream_type = boost::asio::ssl::stream<boost::beast::tcp_stream>;
    static constexpr bool tls = true;
};

}  // namespace internal_

namespace h_client {

// Most that a string operation reserves up front for an announced body.
inline constexpr std::uint64_t kWholeBodyLimit = 8u * 1024 * 1024;
// Largest body the string operations keep in memory; a longer one, announced or not, is refused.
inline constexpr std::uint64_t kStringBodyLimit = 256u * 1024 * 1024;
inline constexpr std::uint32_t kResponseHeaderLimit = 8192;

template <class StreamPolicy>
class HClient {
public:
    // TLS: throws boost::system::system_error when the TLS context cannot be set up.
    HClient(std::string_view host, std::string_view port, const ClientTimeouts& timeouts);
    ~HClient();
    HClient(const HClient&) = delete;
    HClient& operator=(const HClient&) = delete;

    void set_version(int version) { version_ = version; }
    void set_authorization(std::optional<std::string> authorization) { authorization_ = std::move(authorization); }

    // Opens the connection for one request (resolve, connect, TLS handshake); throws on failure.
    void connect();
    // Closes it; throws for errors other than a peer that is already gone.
    void shutdown();

    void send(const HttpRequest& request, HttpResponse& response);
    std::string get(std::string_view target);
    std::string post(std::string_view target, const nlohmann::json& body);
    std::string post(std::string_view target, std::string_view body);
    std::string put(std::string_view target, const nlohmann::json& body);
    std::string put(std::string_view target, std::string_view body);
    std::string del(std::string_view target, const nlohmann::json& body);
    std::string del(std::string_view target, std::string_view body);
    bool download(std::string_view target, const ChunkCallback& on_chunk);
    unsigned last_status() const { return last_status_; }

private:
    using stream_type = typename StreamPolicy::stream_type;
    using Parser = boost::beast::http::response_parser<boost::beast::http::buffer_body>;
    enum class BodyRule { None, Always, IfNotEmpty };

    // `body_limit` none: any length (downloads stream what they read).
    boost::system::error_code read_header(Parser& parser, boost::optional<std::uint64_t> body_limit);
    template <class Sink>
    boost::system::error_code read_body(Parser& parser, Sink&& sink);
    void fail_response(const boost::system::error_code& ec) noexcept;
    // The body of the response to the request just written; none when it failed, the connection
    // then closed.
    std::optional<std::string> read_response();
    // Hands the body to `on_chunk` as it arrives; false when the response failed, the connection
    // then closed.
    bool read_chunked(const ChunkCallback& on_chunk);

    HttpRequest make_request(boost::beast::http::verb verb, std::string_view target, std::string body,
                             BodyRule rule, bool json) const;
    std::string exchange(const HttpRequest& request);
    void write(const HttpRequest& request);
    void close_quietly() noexcept;
    boost::beast::tcp_stream& lowest();

    template <class Initiate>
    boost::system::error_code run_op(Initiate&& initiate);

    boost::asio::io_context ioc_;
    std::unique_ptr<boost::asio::ssl::context> ssl_ctx_;  // TLS only
    boost::asio::ip::tcp::resolver resolver_;
    std::optional<stream_type> stream_;
    std::string host_;
    std::string port_;
    std::string host_field_;
    bool connected_ = false;
    int version_ = 11;
    std::optional<std::string> authorization_;
    ClientTimeouts timeouts_;
    unsigned last_status_ = 0;
    boost::beast::flat_buffer buffer_;
    std::vector<char> chunk_;
};

extern template class HClient<internal_::Stream>;
extern template class HClient<internal_::SSLStream>;

}  // namespace h_client

}  // namespace velmar::network::client
