#pragma once
// The HTTP messages that the client and the server exchange: string bodies, default fields.
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace velmar::network {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

}  // namespace velmar::network
