#pragma once
// The handler that the HTTP server hands every request to, and one over a plain function.
#include "network/http_messages.hpp"

#include <functional>

namespace velmar::network {

class IHttpRequestHandler {
public:
    virtual ~IHttpRequestHandler() = default;
    // Fills `response`; true when the request was handled.
    virtual bool operator()(const HttpRequest& request, HttpResponse& response) = 0;
};

class FncReqHandler : public IHttpRequestHandler {
public:
    using Function = std::function<void(const HttpRequest&, HttpResponse&)>;

    explicit FncReqHandler(const Function& function) : function_(function) {}
    bool operator()(const HttpRequest& request, HttpResponse& response) override {
        function_(request, response);
        return true;
    }

private:
    Function function_;
};

}  // namespace velmar::network
