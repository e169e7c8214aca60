#include "pres_client/pages/base_controller.hpp"
#include "pres_client/client/client_connection.hpp"
#include "pres_client/common/thumbnail.hpp"
#include "pres_client/pages/upload_body.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "utils/images/image_codec.hpp"

#include "loopback.hpp"
#include "support/capture_sink.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <map>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::RunningServer;
using nlohmann::json;
namespace pixel = velmar::utils::pixel;
using velmar::utils::Image;

namespace {

// An endpoint that answers each target from its own list of replies ("null" once they run out)
// and keeps the bodies it was sent.
class ScriptedEndpoint {
public:
    std::map<std::string, std::deque<std::string>> replies;
    std::map<std::string, std::vector<std::string>> bodies;
    std::mutex mutex;

    std::shared_ptr<IHttpRequestHandler> handler() {
        return std::make_shared<FncReqHandler>([this](const HttpRequest& req, HttpResponse& res) {
            std::lock_guard lock(mutex);
            const std::string target(req.target());
            bodies[target].push_back(req.body());
            if (target.ends_with("/Create_New_Connection")) {
                res.body() = R"({"url":"7"})";
                return;
            }
            auto& queue = replies[target];
            res.body() = queue.empty() ? "null" : queue.front();
            if (!queue.empty()) queue.pop_front();
        });
    }
};

Image solid(std::uint64_t w, std::uint64_t h) {
    Image image({w, h}, pixel::RGBA8);
    for (std::size_t i = 0; i < image.data.size(); ++i) image.data[i] = static_cast<std::uint8_t>((i % 4) * 60 + 10);
    return image;
}

}  // namespace

TEST(ClientConnection, UrlPathsJoinWithOneSlash) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"", "Create_New_Connection", "/Create_New_Connection"},
        {"/", "7", "/7"},
        {"/vosk_mobile_connect_sync", "7", "/vosk_mobile_connect_sync/7"},
        {"/relay/", "7", "/relay/7"},
        {"relay", "7", "/relay/7"},
    };
    for (const auto& [base, segment, expected] : cases) EXPECT_EQ(join_url_path(base, segment), expected);
}

TEST(ClientConnection, DrivesTheLocalServerLikeThePhoneSeesIt) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    RunningServer server{std::make_shared<BaseController>(HostInfo{"models.example", "443", true, std::nullopt})};
    const std::string port = std::to_string(server.port());
    ClientConnection connection("/", "127.0.0.1", port, false);
    const std::string base = connection.base_path();  // "/" and the connection's random id
    ASSERT_EQ(base.size(), 33u);
    EXPECT_EQ(connection.browser_text(), "Connect on Online at http://127.0.0.1:" + port + base + "/ through Browser");
    EXPECT_TRUE(log.contains("Unique ID to Connect " + base.substr(1), spdlog::level::info));

    client::NetworkContext context;
    auto phone = client::create_http_client(context, "127.0.0.1", port, false, 11, std::nullopt);
    ASSERT_TRUE(phone);
    connection.sync_with_windows({"Main"}, {"A", "B"}, {}, {"S"});
    EXPECT_EQ(phone->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_A","jump_B"],"slowmo_list":["slow_S"],"win_list":["Main"]})");
    connection.sync_jump_and_slowmo({"C"}, {});
    EXPECT_EQ(phone->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_C"]})");
    EXPECT_TRUE(log.contains("Sync with remote2: ", spdlog::level::info));

    phone->post(base + "/vosk/add_current_control", json{{"index", 0}, {"command", "jump_C"}});
    phone->post(base + "/vosk/add_win_control", json{{"win_name", "Main"}, {"command", "Prev"}});
    connection.poll();
    connection.poll();  // the queues on the server are empty now
    const auto controls = connection.take_controls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].command, "jump_C");
    EXPECT_EQ(controls[0].index, 0);
    EXPECT_TRUE(connection.take_controls().empty());
    const auto windows = connection.take_win_controls();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].command, "Prev");
    EXPECT_FALSE(connection.pop_model_link());
}

TEST(ClientConnection, PollRepliesAndUploadsOverTheRelayRoutes) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    ScriptedEndpoint endpoint;
    const std::string base = "/vosk_mobile_connect_sync/7";
    endpoint.replies[base + "/vosk/pop_current_control"] = {"{}", "[]", R"({"index": 3.7, "command": "slow_X"})"};
    endpoint.replies[base + "/pop_dwn_link_click"] = {
        R"({"Model_ULink": "pkg_a", "Online_Model_ULink": "ignored"})",
        R"({"Online_Model_ULink": "b", "host_info": {"host": "h", "port": "443", "https_": true}})",
        R"({"Online_Model_ULink": "c", "host_info": {"host": "h", "port": "443", "https_": "yes"}})"};
    RunningServer server{endpoint.handler()};
    ClientConnection connection("/vosk_mobile_connect_sync", "127.0.0.1", std::to_string(server.port()), false);
    EXPECT_EQ(connection.base_path(), base);
    EXPECT_EQ(endpoint.bodies.count("/vosk_mobile_connect_sync/Create_New_Connection"), 1u);

    connection.poll();
    connection.poll();
    EXPECT_THROW(connection.poll(), json::exception);  // "https_" is not a boolean
    const auto controls = connection.take_controls();
    ASSERT_EQ(controls.size(), 1u);  // {} and [] queue nothing
    EXPECT_EQ(controls[0].index, 3);
    EXPECT_EQ(connection.pop_model_link(), "pkg_a");
    const auto online = connection.pop_online_link();
    ASSERT_TRUE(online);
    EXPECT_EQ(online->link, "b");
    EXPECT_FALSE(online->host.prefix);
    EXPECT_TRUE(online->host.https_);
    EXPECT_FALSE(connection.pop_online_link());
    EXPECT_EQ(endpoint.bodies[base + "/vosk/pop_win_control"].front(), "null");

    connection.sync_lists({"A"}, {}, {});
    EXPECT_EQ(json::parse(endpoint.bodies[base + "/vosk/refresh_list"].back()),
              json::parse(R"({"cam_positions":["A"],"move_positions":null,"slowmo_positions":null})"));

    std::vector<std::unique_ptr<LocalResource>> items;
    items.push_back(std::make_unique<LocalResource>(LocalResource{"img_a", "pkg_a", solid(512, 300)}));
    items.push_back(std::make_unique<LocalResource>(LocalResource{"img_b", "", solid(256, 10)}));
    connection.upload_items(items);
    const auto& uploads = endpoint.bodies[base + "/upload_local_image"];
    ASSERT_EQ(uploads.size(), 2u);
    const UploadedAsset first = decode_upload_body(uploads[0]);
    EXPECT_EQ(first.image_key, "img_a");
    EXPECT_EQ(first.package_key, "pkg_a");
    const Image sent = velmar::utils::decode_image_rgba(first.png);
    EXPECT_EQ(sent.meta.size.width, 256u);
    EXPECT_EQ(sent.meta.size.height, 150u);
    EXPECT_EQ(sent.data, items[0]->image.data);  // the item holds the reduced copy
    EXPECT_EQ(velmar::utils::decode_image_rgba(decode_upload_body(uploads[1]).png).meta.size.height, 10u);
}

TEST(ClientConnection, NoEndpointIsAConnectionError) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    std::uint16_t port;
    {
        RunningServer closed{std::make_shared<FncReqHandler>([](const HttpRequest&, HttpResponse&) {})};
        port = closed.port();
    }
    try {
        ClientConnection connection("/", "127.0.0.1", std::to_string(port), false);
        ADD_FAILURE() << "connected";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Presentation Client Connection Error");
    }
    EXPECT_TRUE(log.contains("Presentation Client Cannot connect to 127.0.0.1", spdlog::level::err));
}

TEST(Thumbnail, WideImagesAreReducedBilinearly) {
    const std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> sizes[] = {{512, 300, 150}, {1000, 333, 85}, {257, 1, 1}};
    for (const auto& [w, h, expected] : sizes) {
        const Image out = reduce_thumbnail(solid(w, h));
        EXPECT_EQ(out.meta.size.width, 256u);
        EXPECT_EQ(out.meta.size.height, expected) << w << "x" << h;
        EXPECT_EQ(out.data, solid(256, expected).data);  // a flat colour stays flat
    }
    // Half size samples every second source pixel; other scales blend neighbours.
    Image ramp({512, 2}, pixel::RGBA8);
    for (std::uint64_t x = 0; x < 512; ++x)
        for (std::uint64_t y = 0; y < 2; ++y) ramp.data[(y * 512 + x) * 4] = static_cast<std::uint8_t>(x / 2);
    const Image half = reduce_thumbnail(ramp);
    EXPECT_EQ(half.data[10 * 4], 10);  // source x 20
    Image edge({341, 1}, pixel::RGBA8);
    edge.data[0] = 0;
    edge.data[4] = 200;
    // Target x 1 samples source x 341/256 = 1.332: 200 blended toward 0 by 0.332 gives 134.
    EXPECT_EQ(reduce_thumbnail(edge).data[4], 134);
    EXPECT_THROW(reduce_thumbnail(Image({300, 2}, pixel::BGRA8)), std::invalid_argument);
}
