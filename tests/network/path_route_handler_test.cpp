#include "network/path_route_handler.hpp"

#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velmar::network;
namespace http = boost::beast::http;

namespace {

HttpRequest request(http::verb verb, std::string target) {
    HttpRequest r{verb, target, 11};
    return r;
}

// Registration is protected: tests register the way the remote's controllers do, from a subclass.
class Routes : public HttpPathRouteHandler {
public:
    using HttpPathRouteHandler::HttpPathRouteHandler;
    using HttpPathRouteHandler::register_paths_routes_template;

    void add(req_method_t method, std::string_view tmpl, std::string tag) {
        register_paths_routes_template(method, tmpl, HandlerFn([tag](const HttpRequest&, HttpResponse& res) {
                                           res.body() = tag;
                                       }));
    }
    void add_params(req_method_t method, std::string_view tmpl) {
        register_paths_routes_template(method, tmpl,
                                       ParamsHandlerFn([](const HttpRequest&, HttpResponse& res, RouteParams&& p) {
                                           for (auto& [k, v] : p) res.body() += k + "=" + v + ";";
                                       }));
    }
};

std::string dispatch(IHttpRequestHandler& h, http::verb verb, std::string target, bool* handled = nullptr) {
    HttpResponse res;
    res.result(http::status::accepted);
    const bool ok = h(request(verb, std::move(target)), res);
    if (handled) *handled = ok;
    return ok ? res.body() : "<unhandled>";
}

}  // namespace

TEST(RouteParams, TemplateAgainstTargets) {
    struct Case {
        const char* tmpl;
        const char* target;
        std::optional<RouteParams> expected;
    };
    const Case cases[] = {
        {"/x_res/{res_path}", "/x_res/a.png?v=2", RouteParams{{"res_path", "a.png?v=2"}}},
        {"/x_res/{res_path}", "/x_res", std::nullopt},
        {"/a/{id}", "/a//7", RouteParams{{"id", "7"}}},
        {"/a/{id}", "/a\\7", RouteParams{{"id", "7"}}},
        {"/a/{id}", "/a/7/", RouteParams{{"id", "7"}}},
        {"/a/{id}", "/a/7//", std::nullopt},  // one '/' dropped, then a trailing empty element
        {"/a/{id}", "/b/7", std::nullopt},
        {"/a/{id}", "/A/7", std::nullopt},  // case matters
        {"/a/b", "/a/b", std::nullopt},     // no parameter captured
        {"/{x}/{x}", "/1/2", RouteParams{{"x", "2"}}},
        {"/a/{id}/{name}", "/a/3/..", RouteParams{{"id", "3"}, {"name", ".."}}},  // nothing normalised
        {"/a/{id}", "a/7", std::nullopt},  // no root element
    };
    for (const Case& c : cases) EXPECT_EQ(parse_route_params(c.tmpl, c.target), c.expected) << c.tmpl << " " << c.target;
}

TEST(PathRouteHandler, PlainTemplatesMatchOwnTextWithOneTrailingSlash) {
    Routes routes;
    routes.add(IHttpPathHandler::GET, "/a/b", "ab");
    for (const char* target : {"/a/b", "/a/b/"}) EXPECT_EQ(dispatch(routes, http::verb::get, target), "ab") << target;
    for (const char* target : {"/a/b//", "/a/b?x=1", "/a"}) EXPECT_EQ(dispatch(routes, http::verb::get, target), "<unhandled>") << target;
}

TEST(PathRouteHandler, MethodClassesAndFirstRouteWins) {
    Routes routes;
    routes.add(IHttpPathHandler::GET, "/p", "get1");
    routes.add(IHttpPathHandler::GET, "/p", "get2");
    routes.add(IHttpPathHandler::POST, "/p", "post");
    routes.add(IHttpPathHandler::DELETE, "/p", "delete");
    for (auto verb : {http::verb::get, http::verb::head, http::verb::options, http::verb::patch})
        EXPECT_EQ(dispatch(routes, verb, "/p"), "get1");
    EXPECT_EQ(dispatch(routes, http::verb::post, "/p"), "post");
    EXPECT_EQ(dispatch(routes, http::verb::delete_, "/p"), "delete");
    EXPECT_EQ(dispatch(routes, http::verb::put, "/p"), "<unhandled>");
}

TEST(PathRouteHandler, MatchSetsOkUnmatchedLeavesResponseOrUsesFallback) {
    Routes bare;
    bare.add(IHttpPathHandler::GET, "/x", "");
    HttpResponse res;
    res.result(http::status::accepted);
    EXPECT_TRUE(bare(request(http::verb::get, "/x"), res));
    EXPECT_EQ(res.result(), http::status::ok);
    res.result(http::status::accepted);
    EXPECT_FALSE(bare(request(http::verb::get, "/nope"), res));
    EXPECT_EQ(res.result(), http::status::accepted);

    Routes with_fallback(IHttpPathHandler::FallbackFn([](HttpResponse& r) { r.result(http::status::not_found); }));
    for (auto verb : {http::verb::get, http::verb::post, http::verb::delete_}) {
        HttpResponse r;
        EXPECT_TRUE(with_fallback(request(verb, "/nope"), r));
        EXPECT_EQ(r.result(), http::status::not_found);
    }
}

TEST(PathRouteHandler, ParameterRoutes) {
    Routes routes;
    routes.add_params(IHttpPathHandler::GET, "/a/{id}");
    routes.add(IHttpPathHandler::GET, "/plain/{id}", "plain");
    routes.add_params(IHttpPathHandler::GET, "/bare");
    routes.register_get_path_params("/x_res/{res_path}", [](const HttpRequest&, HttpResponse& res, RouteParams&& p) {
        res.body() = p.at("res_path");
    });

    EXPECT_EQ(dispatch(routes, http::verb::get, "/a/7"), "id=7;");
    EXPECT_EQ(dispatch(routes, http::verb::get, "/a/7/"), "id=7;");
    EXPECT_EQ(dispatch(routes, http::verb::get, "/a/{id}"), "id={id};");
    EXPECT_EQ(dispatch(routes, http::verb::get, "/plain/9"), "plain");  // first overload: no parameters given
    EXPECT_EQ(dispatch(routes, http::verb::get, "/x_res/a.png?v=2"), "a.png?v=2");

    velmar::test::ScopedCapture cap("VelmarNet");
    // Matches by equality but has no parameter; /a/7// matches but the handler sees 4 elements.
    EXPECT_THROW(dispatch(routes, http::verb::get, "/bare"), std::invalid_argument);
    EXPECT_TRUE(cap.contains("Route /bare Does not contain any params", spdlog::level::err));
    EXPECT_THROW(dispatch(routes, http::verb::get, "/a/7//"), std::invalid_argument);
}
