/*
 * Drives the page controller directly, with no network, and checks its replies and what it leaves
 * in the store. A request names a route and may carry a JSON or binary body. Each one goes to a
 * newly built controller, so whatever lasts from one request to the next lives in the fixture's
 * shared RemoteStore. The tests therefore depend on call order: lists and commands are posted
 * first, then read or popped. Bodies the controller cannot parse surface here as exceptions, and
 * the mapping to HTTP statuses is tested in remote_server_test.cpp.
 */
#include "pres_client/pages/page_controller.hpp"
#include "pres_client/pages/upload_body.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace velmar::pres_client;
using velmar::network::HttpRequest;
using velmar::network::HttpResponse;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

class PageControllerTest : public ::testing::Test {
protected:
    // Builds a new controller per request around the same store, so a second call sees the first
    // one's changes only through `store`. The response starts as 200, so a test that reads 200
    // back is checking that the route did not change it.
    HttpResponse call(http::verb method, const std::string& target, const std::string& body = {},
                      const HostInfo& models = {"models.example", "443", true, std::nullopt}) {
        HttpRequest request(method, target, 11);
        request.body() = body;
        HttpResponse response(http::status::ok, 11);
        PageController controller(std::make_shared<Accessor>(store), models, std::make_shared<ControllerUtils>(TextReplacements{}),
                                  {{"3/Local_3D_Import", "Local 3D Models"}});
        EXPECT_TRUE(controller(request, response));
        return response;
    }
    HttpResponse post(const std::string& target, const std::string& body = {}) {
        return call(http::verb::post, target, body);
    }
    static std::string type(const HttpResponse& r) { return std::string(r[http::field::content_type]); }

    RemoteStore store;
};

}  // namespace

// Names are stored bare and get their prefix on the way out: "A" is posted and "jump_A" is read
// back.
TEST_F(PageControllerTest, ListsGoInByRefreshAndComeOutPrefixed) {
    auto reply = call(http::verb::get, "/vosk/get_user_list");
    EXPECT_EQ(type(reply), "application/json");
    EXPECT_EQ(reply.body(), "null");

    // The unknown key "extra" is ignored, and list kinds that were not posted are left out of the
    // reply instead of appearing as empty arrays.
    post("/vosk/refresh_list", R"({"cam_positions": ["A", "B"], "extra": 1})");
    EXPECT_EQ(call(http::verb::get, "/vosk/get_user_list").body(), R"({"jump_list":["jump_A","jump_B"]})");

    // PUT refreshes as POST does, and replaces instead of appending: "A" and "B" are gone
    // afterwards.
    call(http::verb::put, "/vosk/refresh_list",
         R"({"cam_positions": ["Front Door"], "move_positions": ["M"], "slowmo_positions": ["S"],
             "windows": [{"win_name": "Main"}, {"win_name": "Side"}]})");
    EXPECT_EQ(post("/vosk/get_user_list").body(),
              R"({"jump_list":["jump_Front Door"],"move_list":["move_M"],"slowmo_list":["slow_S"],"win_list":["Main","Side"]})");

    post("/vosk/refresh_list", R"({"cam_positions": ["X"]})");  // no "windows": the names go
    EXPECT_EQ(post("/vosk/get_user_list").body(), R"({"jump_list":["jump_X"]})");
    // A null list counts as an absent one. With every list then empty, the reply is "null", as it
    // was before the first refresh.
    post("/vosk/refresh_list", R"({"cam_positions": null})");
    EXPECT_EQ(post("/vosk/get_user_list").body(), "null");
}

TEST_F(PageControllerTest, MalformedBodiesThrowAndLeaveTheStore) {
    // Valid state goes in first, so that a body which fails halfway would show as a change to it.
    post("/vosk/refresh_list", R"({"cam_positions": ["keep"], "windows": [{"win_name": "W"}]})");
    post("/vosk/add_current_control", R"({"index": 1, "command": "jump_keep"})");
    // In the second case the first element is valid and the second is not: storing names while
    // parsing would leave "a" in place of "keep". The binary case passes its length of 6
    // explicitly, because a plain literal would end at the first zero byte and give a one-byte
    // body.
    const std::pair<std::string, std::string> bad[] = {
        {"/vosk/refresh_list", "not json"},
        {"/vosk/refresh_list", R"({"cam_positions": ["a", 2]})"},
        {"/vosk/refresh_list", R"({"cam_positions": "a"})"},
        {"/vosk/refresh_list", R"({"windows": [{"name": "W"}]})"},
        {"/vosk/refresh_list", R"({"windows": [{"win_name": 3}]})"},
        {"/vosk/add_current_control", R"({"command": "jump_A"})"},
        {"/vosk/add_current_control", R"({"index": "1", "command": "jump_A"})"},
        {"/vosk/add_current_control", R"({"index": 1, "command": 5})"},
        {"/vosk/add_current_control", "[1]"},
        {"/vosk/add_win_control", R"({"win_name": "W"})"},
        {"/upload_local_image", std::string("\x05\0\0\0ab", 6)},  // shorter than its count
        {"/upload_local_image", "ab"},
    };
    for (const auto& [target, body] : bad) {
        HttpRequest request(http::verb::post, target, 11);
        request.body() = body;
        HttpResponse response;
        PageController controller(std::make_shared<Accessor>(store), {}, std::make_shared<ControllerUtils>(TextReplacements{}), {});
        EXPECT_ANY_THROW(controller(request, response)) << target << " " << body;
    }
    EXPECT_EQ(store.jump_names, (NameList{"keep"}));
    EXPECT_EQ(store.window_names, (NameList{"W"}));
    // Still the one command queued above, so none of the bad commands was added.
    EXPECT_EQ(store.current_controls.size(), 1u);
    EXPECT_TRUE(store.win_controls.empty());
    EXPECT_TRUE(store.uploaded_assets.empty());
}

// Indexes may be any JSON number and are cut to an int: 2.9 becomes 2, -1.5 becomes -1 (towards
// zero), and 1e12 is held at 2147483647.
TEST_F(PageControllerTest, ControlsQueueOnPostAndPopOldestFirst) {
    post("/vosk/add_current_control", R"({"index": 0, "command": "jump_Front Door"})");
    post("/vosk/add_current_control", R"({"index": 2.9, "command": "slow_B"})");
    post("/vosk/add_current_control", R"({"index": -1.5, "command": "move_C"})");
    post("/vosk/add_current_control", R"({"index": 1e12, "command": "move_D"})");
    // Every other method is an empty answer and leaves the queue alone.
    for (auto verb : {http::verb::get, http::verb::put, http::verb::delete_}) {
        const auto reply = call(verb, "/vosk/pop_current_control");
        EXPECT_EQ(reply.body(), "");
        EXPECT_FALSE(reply.count(http::field::content_type));
    }
    // A GET with a valid command queues nothing; otherwise index 9 would come out as the fifth pop
    // below, where "null" is expected.
    call(http::verb::get, "/vosk/add_current_control", R"({"index": 9, "command": "jump_ignored"})");
    auto reply = post("/vosk/pop_current_control");
    EXPECT_EQ(type(reply), "application/json");
    // Keys come out alphabetically, as nlohmann::json sorts them, so "command" precedes "index"
    // although it was posted second.
    EXPECT_EQ(reply.body(), R"({"command":"jump_Front Door","index":0})");
    EXPECT_EQ(post("/vosk/pop_current_control").body(), R"({"command":"slow_B","index":2})");
    EXPECT_EQ(post("/vosk/pop_current_control").body(), R"({"command":"move_C","index":-1})");
    EXPECT_EQ(post("/vosk/pop_current_control").body(), R"({"command":"move_D","index":2147483647})");
    EXPECT_EQ(post("/vosk/pop_current_control").body(), "null");

    // Window commands have a queue of their own and carry a window name where camera commands
    // carry an index.
    post("/vosk/add_win_control", R"({"win_name": "Main", "command": "Prev"})");
    EXPECT_EQ(post("/vosk/pop_win_control").body(), R"({"command":"Prev","win_name":"Main"})");
    EXPECT_EQ(post("/vosk/pop_win_control").body(), "null");
}

TEST_F(PageControllerTest, ModelLinksUploadsAndTheControlsRedirect) {
    store.model_links.push_back("pkg_local");
    store.online_model_links.push_back("pkg_online");
    // A waiting local link is handed out before an online one, and each pop removes what it
    // returns. Only the online reply carries host_info, which has no "prefix" key while the prefix
    // is unset.
    EXPECT_EQ(post("/pop_dwn_link_click").body(), R"({"Model_ULink":"pkg_local"})");
    EXPECT_EQ(post("/pop_dwn_link_click").body(),
              R"({"Online_Model_ULink":"pkg_online","host_info":{"host":"models.example","https_":true,"port":"443"}})");
    EXPECT_EQ(post("/pop_dwn_link_click").body(), "null");
    store.online_model_links.push_back("p2");
    const auto with_prefix = call(http::verb::post, "/pop_dwn_link_click", {}, {"h", "8443", false, "/models"});
    EXPECT_EQ(json::parse(with_prefix.body()).at("host_info").at("prefix"), "/models");
    // Reading the object back with host_info_from_json keeps writer and reader of this format in
    // step.
    EXPECT_EQ(host_info_from_json(json::parse(with_prefix.body()).at("host_info")).port, "8443");

    // Eight signature bytes plus a zero and 0xff make the length of 10. The zero byte shows that
    // encoding and decoding go by length and do not stop at a terminator.
    const UploadedAsset asset{"thumb", "package", std::string("\x89PNG\r\n\x1a\n\0\xff", 10)};
    post("/upload_local_image", encode_upload_body(asset));
    // The same body sent by GET is not stored, so the count below stays at one.
    EXPECT_EQ(call(http::verb::get, "/upload_local_image", encode_upload_body(asset)).body(), "");
    ASSERT_EQ(store.uploaded_assets.size(), 1u);
    EXPECT_EQ(store.uploaded_assets[0].asset->image_key, "thumb");
    EXPECT_EQ(store.uploaded_assets[0].asset->package_key, "package");
    EXPECT_EQ(store.uploaded_assets[0].asset->png, asset.png);

    const auto moved = post("/switch_to_controls");
    EXPECT_EQ(moved[http::field::location], "/");
    // The target travels in the Location header while the status stays 200, so a client has to
    // read the header and cannot rely on a 3xx code.
    EXPECT_EQ(moved.result(), http::status::ok);
    EXPECT_EQ(moved.body(), "");
    EXPECT_FALSE(call(http::verb::get, "/switch_to_controls").count(http::field::location));
    EXPECT_EQ(post("/unknown").body(), "");
}

TEST_F(PageControllerTest, PagesSheetsAndScripts) {
    const auto page = call(http::verb::get, "/");
    EXPECT_EQ(type(page), "text/html");
    // The link comes from the pair given to the controller in call(): "3/Local_3D_Import" gets a
    // leading slash and the second string becomes the text.
    EXPECT_NE(page.body().find("<a class=\"pricing-subtitle-bold\" href=\"/3/Local_3D_Import\">Local 3D Models</a>"),
              std::string::npos);
    EXPECT_NE(page.body().find("<title>Download</title>"), std::string::npos);
    // No opening braces may remain, which would mean a placeholder reached the browser unrendered.
    EXPECT_EQ(page.body().find("{{"), std::string::npos);

    struct Case {
        const char* target;
        const char* type;
        const char* contains;
    };
    // The file name decides what is served: /x/y/style.css gives the same sheet as /css/style.css,
    // and a backslash separates as a slash does.
    const Case served[] = {
        {"/css/style.css", "text/css", ".tabcontent"},
        {"/x/y/style.css", "text/css", ".tabcontent"},
        {"/css/mobile_screens.css", "text/css", "max-width: 500px"},
        {"/css/tab_screens.css", "text/css", "min-width: 501px"},
        {"/scripts/topnavbar.js", "text/javascript", "function openNav"},
        {"/scripts/create_controls.js", "text/javascript", "function generate_dynamic_button"},
        {"/scripts\\browser_controls_tab.js", "text/javascript", "function openTab"},
    };
    for (const Case& c : served) {
        const auto reply = call(http::verb::get, c.target);
        EXPECT_EQ(type(reply), c.type) << c.target;
        EXPECT_NE(reply.body().find(c.contains), std::string::npos) << c.target;
    }
    EXPECT_EQ(call(http::verb::get, "/css/STYLE.CSS").body(), "");  // the suffix test is case-sensitive
    EXPECT_EQ(call(http::verb::get, "").body(), "");
    // A target that ends like an asset but is not a known one throws instead of giving an empty
    // answer. A ".." in the path is refused even when the last name is a known file.
    for (const char* target : {"/css/other.css", "/css/../style.css", "/../../etc/style.css", "/css/..\\style.css",
                               "/.css", "/scripts/../../create_controls.js"})
        EXPECT_THROW(page_asset_for_target(target), std::runtime_error) << target;
}
