#include "network/path_route_handler.hpp"

#include "network/net_logger.hpp"

#include <stdexcept>

namespace velmar::network {

namespace http = boost::beast::http;

IHttpPathHandler::req_method_t IHttpPathHandler::method_of(const HttpRequest& request) {
    switch (request.method()) {
    case http::verb::delete_: return DELETE;
    case http::verb::post: return POST;
    case http::verb::put: return PUT;
    default: return GET;
    }
}

bool IHttpPathHandler::operator()(const HttpRequest& request, HttpResponse& response) {
    const req_method_t method = method_of(request);
    const std::string_view target(request.target().data(), request.target().size());
    for (const Route& route : routes_) {
        if (route.match(target) && route.method == method) {
            response.result(http::status::ok);
            (*route.handler)(request, response);
            return true;
        }
    }
    if (fallback_) {
        (*fallback_)(response);
        return true;
    }
    return false;
}

HttpPathRouteHandler::HttpPathRouteHandler(const std::optional<FallbackFn>& fallback) { fallback_ = fallback; }

void HttpPathRouteHandler::add_route(req_method_t method, const MatchFn& match, const HandlerFn& handler) {
    routes_.push_back(Route{match, method, std::make_shared<FncReqHandler>(handler)});
}

void HttpPathRouteHandler::register_paths_routes_template(req_method_t method, std::string_view tmpl,
                                                          HandlerFn&& handler) {
    add_route(
        method,
        [tmpl = std::string(tmpl)](std::string_view target) {
            const std::string_view t = drop_trailing_slash(tmpl);
            const std::string_view r = drop_trailing_slash(target);
            return t == r || parse_route_params(t, r).has_value();
        },
        handler);
}

void HttpPathRouteHandler::register_paths_routes_template(req_method_t method, std::string_view tmpl,
                                                          ParamsHandlerFn&& handler) {
    register_paths_routes_template(
        method, tmpl,
        HandlerFn([tmpl = std::string(tmpl), handler = std::move(handler)](const HttpRequest& request,
                                                                           HttpResponse& response) {
            const std::string_view target(request.target().data(), request.target().size());
            auto params = parse_route_params(tmpl, target);
            if (!params) {
                const std::string message = fmt::format("Route {} Does not contain any params", tmpl);
                get_net_logger()->error(message);
                throw std::invalid_argument(message);
            }
            handler(request, response, std::move(*params));
        }));
}

void HttpPathRouteHandler::register_get_path(std::string_view tmpl, HandlerFn handler) {
    register_paths_routes_template(GET, tmpl, std::move(handler));
}

void HttpPathRouteHandler::register_get_path_params(std::string_view tmpl, ParamsHandlerFn handler) {
    register_paths_routes_template(GET, tmpl, std::move(handler));
}

}  // namespace velmar::network
