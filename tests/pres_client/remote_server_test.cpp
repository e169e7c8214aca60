#include "pres_client/base_controller.hpp"
#include "pres_client/upload_body.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"

#include "loopback.hpp"
#include "support/capture_sink.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::RunningServer;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// The local phone-remote server on 127.0.0.1 with a fresh base controller, and a desktop-side client.
class RemoteServerTest : public ::testing::Test {
protected:
    velmar::test::ScopedCapture cap{"VelmarNet"};
    RunningServer server{std::make_shared<BaseController>(HostInfo{"models.example", "443", true, std::nullopt})};
    client::NetworkContext context;
    std::unique_ptr<client::IHttpClient> http_client =
        client::create_http_client(context, "127.0.0.1", std::to_string(server.port()), false, 11, std::nullopt);

    HttpResponse send(http::verb method, const std::string& target, const std::string& body = {}) {
        HttpRequest request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.body() = body;
        request.prepare_payload();
        HttpResponse response;
        http_client->send(request, response);
        return response;
    }
    // False when the server ended the request without a reply.
    bool answered(const std::string& target, const std::string& body = {}) {
        HttpRequest request(http::verb::post, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.body() = body;
        request.prepare_payload();
        HttpResponse response(http::status::gone, 11);  // replaced only by a whole reply
        http_client->send(request, response);
        return response.result() != http::status::gone;
    }
    std::string open_connection() { return json::parse(http_client->get("/Create_New_Connection")).at("url"); }
    // The path a new connection's routes live under.
    std::string open_base() { return fmt::format("/{}", open_connection()); }
};

}  // namespace

TEST_F(RemoteServerTest, ConnectionsOpenWithCountingIds) {
    ASSERT_TRUE(http_client);
    for (const char* expected : {R"({"url":"1"})", R"({"url":"2"})"}) {
        const auto reply = send(http::verb::post, "/Create_New_Connection");
        EXPECT_EQ(reply.result(), http::status::ok);
        EXPECT_EQ(reply[http::field::content_type], "application/json");
        EXPECT_EQ(reply.body(), expected);
    }
    // Not a creation request: these name connections that do not exist, and get an empty 200.
    for (const char* target : {"/Create_New_Connection/", "/Create_New_Connection?x=1", "/9/", "/", "/abc/vosk/get_user_list"}) {
        const auto reply = send(http::verb::get, target);
        EXPECT_EQ(reply.result(), http::status::ok) << target;
        EXPECT_EQ(reply.body(), "") << target;
    }
    EXPECT_EQ(http_client->get("/Create_New_Connection"), R"({"url":"3"})");
}

TEST_F(RemoteServerTest, PhoneTapsReachTheDesktopOnceThroughTheConnection) {
    ASSERT_TRUE(http_client);
    const std::string id = open_connection();
    const std::string base = "/" + id;

    // The desktop posts the widget's lists; the page the phone opens lists the import pages and
    // its script reads the lists back.
    http_client->post(base + "/vosk/refresh_list",
                      json{{"cam_positions", {"Front Door", "Stage"}}, {"slowmo_positions", {"Pan"}},
                           {"windows", {{{"win_name", "Main"}}}}});
    const auto page = send(http::verb::get, base + "/");
    EXPECT_EQ(page[http::field::content_type], "text/html");
    EXPECT_NE(page.body().find("href=\"/" + id + "/Local_3D_Import\">Local 3D Models</a>"), std::string::npos);
    EXPECT_NE(page.body().find("href=\"/" + id + "/Online_3D_Import\">Online 3D Models</a>"), std::string::npos);
    EXPECT_NE(page.body().find("<script src=\"scripts/create_controls.js\"></script>"), std::string::npos);
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"),
              R"({"jump_list":["jump_Front Door","jump_Stage"],"slowmo_list":["slow_Pan"],"win_list":["Main"]})");

    // The phone taps the second camera point; the desktop's poll takes it once.
    http_client->post(base + "/vosk/add_current_control", json{{"index", 1}, {"command", "jump_Stage"}});
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), R"({"command":"jump_Stage","index":1})");
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), "null");

    // Another connection has its own queues.
    const std::string other = open_base();
    http_client->post(base + "/vosk/add_win_control", json{{"win_name", "Main"}, {"command", "Next"}});
    EXPECT_EQ(http_client->post(other + "/vosk/pop_win_control", std::string_view{}), "null");
    EXPECT_EQ(http_client->post(base + "/vosk/pop_win_control", std::string_view{}), R"({"command":"Next","win_name":"Main"})");
    EXPECT_EQ(http_client->get(other + "/vosk/get_user_list"), "null");

    // Without the slash after the id the target reaches no route.
    const auto bare = send(http::verb::get, base);
    EXPECT_EQ(bare.result(), http::status::ok);
    EXPECT_EQ(bare.body(), "");
}

TEST_F(RemoteServerTest, SheetsAndScriptsAreServedAndClimbingPathsRefused) {
    ASSERT_TRUE(http_client);
    const std::string base = open_base();
    const auto sheet = send(http::verb::get, base + "/css/style.css");
    EXPECT_EQ(sheet[http::field::content_type], "text/css");
    EXPECT_NE(sheet.body().find(".tab button.active"), std::string::npos);
    EXPECT_EQ(send(http::verb::get, base + "/scripts/browser_controls_tab.js")[http::field::content_type], "text/javascript");

    // A refused or unknown resource ends the request without a reply; the server keeps serving.
    for (const char* target : {"/css/../style.css", "/scripts/..%2f/../create_controls.js", "/css/other.css"})
        EXPECT_FALSE(answered(base + target)) << target;
    EXPECT_TRUE(cap.contains("IOC Run error", spdlog::level::err));
    EXPECT_EQ(http_client->get(base + "/css/STYLE.CSS"), "");
    EXPECT_EQ(http_client->last_status(), 200u);

    // A malformed body is refused the same way and the store keeps its lists.
    http_client->post(base + "/vosk/refresh_list", json{{"cam_positions", {"A"}}});
    EXPECT_FALSE(answered(base + "/vosk/refresh_list", "{broken"));
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_A"]})");

    // An upload from the desktop is filed under the connection.
    http_client->post(base + "/upload_local_image", std::string_view(encode_upload_body({"img", "pkg", "png-bytes"})));
    EXPECT_EQ(http_client->last_status(), 200u);
}

TEST(BaseControllerRewrites, ConnectionAndPrefixBases) {
    BaseController plain({});
    BaseController prefixed({}, "/vosk_mobile_connect_sync");
    const TextReplacements expected_plain{{"<a href=\"/", "<a href=\"/7/"}, {"<img src=\"/", "<img src=\"/7/"}};
    const TextReplacements expected_prefixed{{"<a href=\"/", "<a href=\"/vosk_mobile_connect_sync/7/"},
                                             {"<img src=\"/", "<img src=\"/vosk_mobile_connect_sync/7/"}};
    const auto same = [](const TextReplacements& a, const TextReplacements& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x.key == y.key && x.value == y.value; });
    };
    EXPECT_TRUE(same(plain.connection_rewrites("7"), expected_plain));
    EXPECT_TRUE(same(prefixed.connection_rewrites("7"), expected_prefixed));
    EXPECT_TRUE(plain.prefix_rewrites().empty());
    EXPECT_TRUE(same(prefixed.prefix_rewrites(), BaseController::link_rewrites("/vosk_mobile_connect_sync")));
    EXPECT_EQ(prefixed.prefix_rewrites()[1].value, "<img src=\"/vosk_mobile_connect_sync/");
}

TEST(BaseControllerExpiry, AConnectionIdleFor900SecondsIsGone) {
    std::int64_t now = 0;
    BaseController controller({}, std::nullopt, [&now] { return now; });
    HttpResponse created;
    ASSERT_TRUE(controller(HttpRequest(http::verb::get, "/Create_New_Connection", 11), created));
    const auto call = [&](const char* target) {
        HttpResponse response;
        return controller(HttpRequest(http::verb::get, target, 11), response);
    };
    now = 899'000'000'000;
    EXPECT_TRUE(call("/1/vosk/get_user_list"));  // touches it
    now += 900'000'000'000;
    EXPECT_TRUE(call("/1/"));
    now += 900'000'000'001;
    EXPECT_FALSE(call("/1/"));
    EXPECT_FALSE(call("/Create_New_Connection/"));
}
