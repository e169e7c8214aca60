#pragma once
// Thrown by a request handler to refuse a request with a status; the server answers it with that
// status and a short text body, and goes on serving.
#include <boost/beast/http/status.hpp>

#include <stdexcept>
#include <string>

namespace velmar::network {

class HttpError : public std::runtime_error {
public:
    HttpError(boost::beast::http::status status, const std::string& what) : std::runtime_error(what), status_(status) {}
    boost::beast::http::status status() const { return status_; }

private:
    boost::beast::http::status status_;
};

}  // namespace velmar::network
