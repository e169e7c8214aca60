#include "remote_request_harness.hpp"

#include "network/server_options.hpp"
#include "pres_client/pages/base_controller.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <nlohmann/json.hpp>

#include <string>

namespace velmar::test {

namespace http = boost::beast::http;

void handle_remote_request_bytes(const std::uint8_t* data, std::size_t size) {
    const network::ServerOptions options;
    http::request_parser<http::string_body> parser;
    parser.header_limit(options.header_limit);
    parser.body_limit(options.body_limit);
    // The parser takes the header and the body in separate calls, as the server's reads feed it.
    boost::beast::error_code ec;
    std::size_t used = 0;
    while (used < size && !parser.is_done()) {
        const auto taken = parser.put(boost::asio::buffer(data + used, size - used), ec);
        used += taken;
        if (ec || taken == 0) break;
    }
    if ((!ec || ec == http::error::need_more) && !parser.is_done() && parser.got_some()) parser.put_eof(ec);
    if (ec || !parser.is_done()) return;  // the server answers 400 and closes
    network::HttpRequest request = parser.release();

    // The online catalogue is a closed local port: refused at once, never the network.
    pres_client::BaseController controller(pres_client::HostInfo{"127.0.0.1", "1", false, std::nullopt});
    try {
        network::HttpResponse opened;
        controller(network::HttpRequest(http::verb::post, "/Create_New_Connection", 11), opened);
        const std::string id = nlohmann::json::parse(opened.body()).at("url");
        const std::string target(request.target().data(), request.target().size());
        if (target.starts_with("/@")) request.target("/" + id + target.substr(2));
        network::HttpResponse response;
        (void)controller(request, response);
    } catch (const std::exception&) {
        // HttpError and any other exception become an error status in the server.
    }
}

}  // namespace velmar::test
