#pragma once
// Routing request handler: the first registered route whose path and method fit the request.
#include "network/request_handler.hpp"
#include "network/route_params.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace velmar::network {

class IHttpPathHandler : public IHttpRequestHandler {
public:
    enum req_method_t { GET = 0, POST = 1, PUT = 2, DELETE = 3 };

    using MatchFn = std::function<bool(std::string_view)>;
    using FallbackFn = std::function<void(HttpResponse&)>;

    // Every verb other than POST, PUT and DELETE counts as GET.
    static req_method_t method_of(const HttpRequest& request);

    bool operator()(const HttpRequest& request, HttpResponse& response) override;

protected:
    struct Route {
        MatchFn match;
        req_method_t method;
        std::shared_ptr<IHttpRequestHandler> handler;
    };

    std::vector<Route> routes_;
    std::optional<FallbackFn> fallback_;
};

class HttpPathRouteHandler : public IHttpPathHandler {
public:
    using HandlerFn = FncReqHandler::Function;
    using ParamsHandlerFn = std::function<void(const HttpRequest&, HttpResponse&, RouteParams&&)>;

    explicit HttpPathRouteHandler(const std::optional<FallbackFn>& fallback = std::nullopt);

    void add_route(req_method_t method, const MatchFn& match, const HandlerFn& handler);
    void register_get_path(std::string_view tmpl, HandlerFn handler);
    void register_get_path_params(std::string_view tmpl, ParamsHandlerFn handler);

protected:
    // Matches the template's own text, or any target whose elements fit its {name} segments.
    void register_paths_routes_template(req_method_t method, std::string_view tmpl, HandlerFn&& handler);
    // As above; the handler gets the parameters and a target without any raises.
    void register_paths_routes_template(req_method_t method, std::string_view tmpl, ParamsHandlerFn&& handler);
};

}  // namespace velmar::network
