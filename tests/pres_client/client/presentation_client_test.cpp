// The polling client against the local server or a scripted endpoint, the local mode with its own
// server, and the factory's modes.
#include "pres_client/pages/base_controller.hpp"
#include "pres_client/client/client_factory.hpp"
#include "pres_client/client/local_present_client.hpp"
#include "pres_client/models/model_download.hpp"
#include "pres_client/client/presentation_client.hpp"
#include "pres_client/client/remote_endpoints.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"

#include "loopback.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"
#include "pres_client/remote_fakes.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"
#include "support/user_home.hpp"

#include <boost/asio/ip/address.hpp>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <regex>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::eventually;
using velmar::test::FakeQuery;
using velmar::test::RunningServer;
using nlohmann::json;
using namespace std::chrono_literals;

namespace {

const HostInfo catalogue{"models.example", "443", true, std::nullopt};

// The connection path in a client's browser text: "/" and the 32 hexadecimal digits of its id;
// empty when the text holds none.
std::string connection_path(const std::string& browser_text) {
    static const std::regex id(R"(:[0-9]+(/[0-9a-f]{32})/ through Browser$)");
    std::smatch match;
    return std::regex_search(browser_text, match, id) ? match[1].str() : std::string();
}

std::unique_ptr<client::IHttpClient> phone_client(client::NetworkContext& context, std::uint16_t port) {
    return client::create_http_client(context, "127.0.0.1", std::to_string(port), false, 11, std::nullopt);
}

// An endpoint that stamps every pop of a control, answers from scripts, and may be slow.
class TimedEndpoint {
public:
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> control_pops;
    std::map<std::string, std::deque<std::string>> replies;
    std::chrono::milliseconds delay{0};

    std::shared_ptr<IHttpRequestHandler> handler() {
        return std::make_shared<FncReqHandler>([this](const HttpRequest& req, HttpResponse& res) {
            const std::string target(req.target());
            if (target.ends_with("/Create_New_Connection")) {
                res.body() = R"({"url":"7"})";
                return;
            }
            std::this_thread::sleep_for(delay);
            std::lock_guard lock(mutex);
            if (target.ends_with("/vosk/pop_current_control")) control_pops.push_back(std::chrono::steady_clock::now());
            auto& queue = replies[target];
            res.body() = queue.empty() ? "null" : queue.front();
            if (!queue.empty()) queue.pop_front();
        });
    }
    std::size_t pops() {
        std::lock_guard lock(mutex);
        return control_pops.size();
    }
    // Mean gap between the starts of the recorded cycles.
    std::chrono::milliseconds mean_gap() {
        std::lock_guard lock(mutex);
        const auto span = control_pops.back() - control_pops.front();
        return std::chrono::duration_cast<std::chrono::milliseconds>(span / (control_pops.size() - 1));
    }
};

}  // namespace

TEST(PresentClient, PhoneTapsReachTheQueuesThroughThePolls) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    RunningServer server{std::make_shared<BaseController>(catalogue)};
    impl::PresentClient client("/", "127.0.0.1", std::to_string(server.port()), 20ms, false, nullptr);
    EXPECT_TRUE(log.contains("Lauching Async Mobile Connect", spdlog::level::info));
    const std::string base = client.connection().base_path();
    EXPECT_EQ(client.browser_text(), fmt::format("Connect on Online at http://127.0.0.1:{}{}/ through Browser", server.port(), base));

    client.sync_with_windows({"Main"}, {"A"}, {"Front"}, {"Stop"});
    client::NetworkContext context;
    auto phone = phone_client(context, server.port());
    EXPECT_EQ(phone->get(base + "/vosk/get_user_list"),
              R"({"jump_list":["jump_A"],"move_list":["move_Front"],"slowmo_list":["slow_Stop"],"win_list":["Main"]})");
    phone->post(base + "/vosk/add_current_control", json{{"index", 0}, {"command", "jump_A"}});
    phone->post(base + "/vosk/add_current_control", json{{"index", 0}, {"command", "slow_Stop"}});
    phone->post(base + "/vosk/add_win_control", json{{"win_name", "Main"}, {"command", "Next"}});

    std::deque<CurrentControl> controls;
    ASSERT_TRUE(eventually([&] {
        for (auto& c : client.take_controls()) controls.push_back(c);
        return controls.size() == 2;
    }));
    EXPECT_EQ(controls[0].command, "jump_A");
    EXPECT_EQ(controls[1].command, "slow_Stop");
    EXPECT_TRUE(client.take_controls().empty());
    std::deque<WinControl> windows;
    ASSERT_TRUE(eventually([&] {
        windows = client.take_win_controls();
        return !windows.empty();
    }));
    EXPECT_EQ(windows[0].win_name, "Main");
    // Without a query, chosen models are dropped and nothing else happens.
    phone->get(base + "/Local_res/pkg_x.pkg");
    EXPECT_TRUE(eventually([&] { return phone->post(base + "/pop_dwn_link_click", json()) == "null"; }));
    EXPECT_TRUE(client.polling());
}

// An hour of presenting polls 18,000 times: at the default level the polls log nothing, and a tap
// logs one line. A tenth of the hour is run; its log must stay under a tenth of 100 KB.
TEST(PresentClient, PollsLogNothingAtTheDefaultLevelAndATapLogsOnce) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    velmar::test::ScopedCapture app{""};
    RunningServer server{std::make_shared<BaseController>(catalogue)};
    ClientConnection connection("/", "127.0.0.1", std::to_string(server.port()), false);
    client::NetworkContext context;
    auto phone = phone_client(context, server.port());
    const auto logged_bytes = [&] {
        std::size_t bytes = 0;
        for (auto* capture : {&net, &log, &app})
            for (const auto& line : capture->sink().lines())
                if (line.level >= spdlog::level::info) bytes += line.message.size() + 40;  // time, logger, level
        return bytes;
    };
    const std::size_t start = logged_bytes();
    constexpr int polls = 1800;
    for (int i = 0; i < polls; ++i) {
        if (i == polls / 2) phone->post(connection.base_path() + "/vosk/add_current_control", json{{"index", 1}, {"command", "jump_B"}});
        connection.poll();
    }
    EXPECT_EQ(connection.take_controls().size(), 1u);
    EXPECT_LT(logged_bytes() - start, 100u * 1024 / 10);
    EXPECT_TRUE(log.contains("Phone Control 1 jump_B", spdlog::level::info));
}

TEST(PresentClient, CyclesStartOneIntervalApartOrBackToBackWhenSlow) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    for (const auto& [delay, interval, low, high] :
         {std::tuple{0ms, 60ms, 55ms, 120ms}, std::tuple{40ms, 30ms, 110ms, 250ms}}) {
        TimedEndpoint endpoint;
        endpoint.delay = delay;  // three requests per cycle
        RunningServer server{endpoint.handler()};
        impl::PresentClient client("/", "127.0.0.1", std::to_string(server.port()), interval, false, nullptr);
        ASSERT_TRUE(eventually([&] { return endpoint.pops() >= 6; }));
        const auto gap = endpoint.mean_gap();
        EXPECT_GE(gap, low) << "delay " << delay.count();
        EXPECT_LE(gap, high) << "delay " << delay.count();
    }
}

TEST(PresentClient, DestructionWakesASleepingCycle) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    TimedEndpoint endpoint;
    RunningServer server{endpoint.handler()};
    auto client = std::make_unique<impl::PresentClient>("/", "127.0.0.1", std::to_string(server.port()), 60s, false,
                                                        nullptr);
    ASSERT_TRUE(eventually([&] { return endpoint.pops() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST(PresentClient, FailedCyclesAreRetriedAndALastingFailureIsReported) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    TimedEndpoint endpoint;
    // One tap, then answers that are not the routes' (a busy or broken server), then a second tap.
    endpoint.replies["/7/vosk/pop_current_control"] = {R"({"index": 2, "command": "jump_x"})"};
    for (int i = 0; i < impl::PresentClient::failures_reported; ++i)
        endpoint.replies["/7/vosk/pop_current_control"].push_back("not json");
    endpoint.replies["/7/vosk/pop_current_control"].push_back(R"({"index": 3, "command": "jump_y"})");
    RunningServer server{endpoint.handler()};
    impl::PresentClient client("/", "127.0.0.1", std::to_string(server.port()), 10ms, false, nullptr);
    ASSERT_TRUE(eventually([&] { return !client.connection_problem().empty(); }))
        << "a lasting failure is not reported";
    std::deque<CurrentControl> controls;
    ASSERT_TRUE(eventually([&] {
        for (auto& control : client.take_controls()) controls.push_back(control);
        return controls.size() == 2;
    })) << "the loop did not poll again after failing";
    EXPECT_EQ(controls[0].index, 2);
    EXPECT_EQ(controls[1].index, 3);
    EXPECT_TRUE(client.polling());
    EXPECT_TRUE(eventually([&] { return client.connection_problem().empty(); }));
    EXPECT_TRUE(log.contains("Mobile Connect Polling Failed", spdlog::level::err));
    EXPECT_TRUE(log.contains("Mobile Connect Polling Resumed after 3 Failures", spdlog::level::info));
}

TEST(PresentClient, ChosenModelsAreReadLocallyOrDownloadedFromTheCatalogueOnly) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    velmar::test::TempDir models;
    std::filesystem::create_directories(models / "Chair");
    velmar::utils::write_file(models / "Chair" / "Chair.sub_grp", "chair package");

    // The configured catalogue, over TLS, and a plain server that a peer's link may name instead.
    velmar::test::TempDir pki_dir;
    velmar::test::TestPki pki{pki_dir.path()};
    velmar::test::ScopedEnv trust{"SSL_CERT_FILE", pki.ca_file().string()};
    velmar::test::TlsTestServer catalogue_server(pki.good.cert_file, pki.good.key_file,
                                                 {.reply = [](const std::string& target) {
                                                     return target == "/cat/dw_resources/Lamp%3F%231" ? "lamp package"
                                                                                                     : "wrong: " + target;
                                                 }});
    std::atomic<int> foreign_requests{0};
    RunningServer foreign{std::make_shared<FncReqHandler>([&](const HttpRequest&, HttpResponse& res) {
        ++foreign_requests;
        res.body() = "foreign package";
    })};
    const auto link = [](const char* key, const std::string& host, std::uint16_t port, bool https) {
        return json{{"Online_Model_ULink", key},
                    {"host_info", {{"host", host}, {"port", std::to_string(port)}, {"https_", https}, {"prefix", "/x"}}}}
            .dump();
    };
    TimedEndpoint endpoint;
    endpoint.replies["/7/pop_dwn_link_click"] = {
        R"({"Model_ULink": "pkg_Chair"})",
        link("Foreign", "localhost", foreign.port(), false),  // another host: refused
        link("Lamp?#1", "127.0.0.1", foreign.port(), false),   // the catalogue's host: its own port, TLS and prefix
        R"({"Model_ULink": "pkg_Nothing"})"};
    RunningServer server{endpoint.handler()};
    auto query = std::make_shared<FakeQuery>();
    query->folder = models.path().string();
    query->host = HostInfo{"127.0.0.1", std::to_string(catalogue_server.port()), true, "/cat"};
    impl::PresentClient client("/", "127.0.0.1", std::to_string(server.port()), 10ms, false, query);

    ASSERT_TRUE(eventually([&] { return query->progress->package_count() == 3; }));
    std::unique_lock lock(query->progress->mutex);
    std::map<std::string, std::string> received;
    for (const auto& package : query->progress->packages)
        received[package.name] = std::string(reinterpret_cast<const char*>(package.data.data()), package.data.size());
    EXPECT_EQ(received["pkg_Chair"], "chair package");
    EXPECT_EQ(received["Lamp?#1"], "lamp package");
    EXPECT_EQ(received["pkg_Nothing"], "");  // a key naming nothing still hands over a package
    EXPECT_FALSE(received.contains("Foreign"));
    ASSERT_FALSE(query->progress->progress.empty());
    EXPECT_FLOAT_EQ(query->progress->progress.back().percent, 100.0f);
    EXPECT_EQ(query->progress->progress.back().total, 12u);
    lock.unlock();
    EXPECT_EQ(foreign_requests, 0);
    EXPECT_TRUE(log.contains("Model Link Foreign to localhost:" + std::to_string(foreign.port()) + " Refused",
                             spdlog::level::err));
    // The download thread is done with the loggers once its context has ended.
    EXPECT_TRUE(eventually([&] { return log.contains("Copy Done", spdlog::level::info); }));
    EXPECT_TRUE(eventually([&] { return net.contains("Context ending"); }));
}

TEST(ModelDownload, KeysAreOnePathSegmentAndLinksGoToTheCatalogueOnly) {
    const std::pair<const char*, const char*> keys[] = {
        {"Chair_1.pkg", "Chair_1.pkg"}, {"a b", "a%20b"},      {"x?y#z", "x%3Fy%23z"}, {"../../etc", "..%2F..%2Fetc"},
        {"..", "%2E%2E"},               {"100%", "100%25"},    {"\r\n", "%0D%0A"},     {"st\xc3\xbchl", "st%C3%BChl"},
    };
    for (const auto& [key, encoded] : keys) EXPECT_EQ(encode_request_key(key), encoded) << key;
    EXPECT_EQ(package_target(HostInfo{"h", "443", true, "/p"}, "a/b"), "/p/dw_resources/a%2Fb");

    const HostInfo configured{"Models.Example", "443", true, "/vosk_mobile_present_models"};
    struct Case {
        HostInfo link;
        HostInfo catalogue;
        bool accepted;
    };
    const Case cases[] = {
        {{"models.example", "80", false, "/other"}, configured, true},
        {{"evil.example", "443", true, "/vosk_mobile_present_models"}, configured, false},
        {{"models.example.evil", "443", true, std::nullopt}, configured, false},
        {{"models.example", "443", true, std::nullopt}, {"models.example", "80", false, std::nullopt}, false},
        {{"", "443", true, std::nullopt}, {"", "443", true, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        const auto chosen = catalogue_for_link(c.link, c.catalogue);
        ASSERT_EQ(chosen.has_value(), c.accepted) << c.link.host;
        if (chosen) {
            EXPECT_EQ(chosen->port, c.catalogue.port);
            EXPECT_TRUE(chosen->https_);
            EXPECT_EQ(chosen->prefix, c.catalogue.prefix);
        }
    }
}

TEST(PresentClient, UploadsTheLocalModelsOnceAfterConnecting) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    velmar::test::TempDir models;
    std::filesystem::create_directories(models / "Chair");
    velmar::utils::Image thumb({600, 300}, velmar::utils::pixel::RGBA8);
    velmar::utils::write_file(models / "Chair" / "Chair.png", velmar::utils::encode_png(thumb));
    velmar::utils::write_file(models / "Chair" / "Chair.pkg", "p");
    RunningServer server{std::make_shared<BaseController>(catalogue)};
    auto query = std::make_shared<FakeQuery>();
    query->folder = models.path().string();
    impl::PresentClient client("/", "127.0.0.1", std::to_string(server.port()), 50ms, false, query);
    const std::string base = client.connection().base_path();

    client::NetworkContext context;
    auto phone = phone_client(context, server.port());
    std::string page;
    ASSERT_TRUE(eventually([&] {
        page = phone->get(base + "/Local_3D_Import");
        return page.find(">Chair</a>") != std::string::npos;
    }));
    EXPECT_NE(page.find("href=\"" + base + "/Local_res/pkg_Chair.pkg\""), std::string::npos);

    // A missing models folder uploads nothing and says why.
    auto missing = std::make_shared<FakeQuery>();
    missing->folder = (models / "nowhere").string();
    impl::PresentClient second("/", "127.0.0.1", std::to_string(server.port()), 50ms, false, missing);
    EXPECT_TRUE(eventually([&] { return log.contains("Error in Updating Assets to Server", spdlog::level::err); }));
}

TEST(LocalPresentClient, ServesItsOwnServerAndForwardsToTheInnerClient) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    auto factory = [](std::uint16_t port) {
        return std::make_unique<impl::PresentClient>("/", "127.0.0.1", std::to_string(port), 20ms, false, nullptr);
    };
    auto local = std::make_unique<impl::ILocalPresentClient>(factory, catalogue, 0);
    const std::uint16_t port = local->server_port();
    const std::string base = connection_path(local->browser_text());
    EXPECT_EQ(local->browser_text(), fmt::format("Connect on Online at http://127.0.0.1:{}{}/ through Browser", port, base));
    local->reserved_1();
    local->reserved_2();
    local->reserved_3();
    local->sync_lists({"A"}, {"Up"}, {});
    client::NetworkContext context;
    auto phone = phone_client(context, port);
    EXPECT_EQ(phone->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_A"],"move_list":["move_Up"]})");
    phone->post(base + "/vosk/add_current_control", json{{"index", 0}, {"command", "jump_A"}});
    EXPECT_TRUE(eventually([&] { return !local->take_controls().empty(); }));

    local.reset();  // the server is gone once destruction returns
    EXPECT_FALSE(client::create_http_client(context, "127.0.0.1", std::to_string(port), false, 11, std::nullopt));
}

TEST(LocalPresentClient, AFailingInnerClientStopsTheServerAgain) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    std::uint16_t port = 0;
    auto factory = [&port](std::uint16_t bound) -> std::unique_ptr<impl::PresentClient> {
        port = bound;
        throw std::runtime_error("no client");
    };
    EXPECT_THROW(impl::ILocalPresentClient(factory, catalogue, 0), std::runtime_error);
    client::NetworkContext context;
    EXPECT_FALSE(client::create_http_client(context, "127.0.0.1", std::to_string(port), false, 11, std::nullopt));
}

TEST(LocalAddress, AnInterfaceUpAndNotLoopbackThenTheHostNameThenLoopback) {
    const std::vector<InterfaceAddress> interfaces{{"lo", "127.0.0.1", true, true},
                                                   {"eth1", "10.1.2.3", false, false},
                                                   {"lo2", "127.0.1.1", true, false},
                                                   {"wlan0", "192.168.1.20", true, false},
                                                   {"eth2", "172.16.0.1", true, false}};
    const std::vector<InterfaceAddress> none_usable(interfaces.begin(), interfaces.begin() + 3);
    struct Case {
        const std::vector<InterfaceAddress>* interfaces;
        const char* host_name;
        const char* expected;
    };
    const std::vector<InterfaceAddress> empty;
    const Case cases[] = {
        {&interfaces, "no-such-host.invalid", "192.168.1.20"},
        {&none_usable, "10.9.8.7", "10.9.8.7"},  // the host name's lookup
        {&none_usable, "no-such-host.invalid", "127.0.0.1"},  // a host name that does not resolve
        {&empty, "", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        std::string address;
        EXPECT_NO_THROW(address = local_ipv4_address(*c.interfaces, c.host_name)) << c.host_name;
        EXPECT_EQ(address, c.expected) << c.host_name;
    }
}

TEST(ClientFactory, ModesAndTheLocalServerOnPort5000) {
    velmar::test::UserHome home;
    velmar::test::ScopedCapture net{"VelmarNet"};
    EXPECT_EQ(connection_modes(), (std::vector<std::string>{"Online Through Brakton", "Through Local"}));

    const std::string address = local_ipv4_address();
    EXPECT_TRUE(boost::asio::ip::make_address(address).is_v4());
    const auto interfaces = interface_ipv4_addresses();
    if (std::any_of(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.up && !i.loopback; }))
        EXPECT_FALSE(address.starts_with("127.")) << "a phone cannot reach " << address;

    auto query = std::make_shared<FakeQuery>();
    query->folder = (home.root / "models").string();
    std::filesystem::create_directories(query->folder);
    // Only the exact relay text picks the relay; everything else is the local server, made and
    // released three times in a row on the same port, each with a connection of its own.
    std::set<std::string> bases;
    for (const char* mode : {"Through Local", "online through brakton", ""}) {
        auto client = create_presentation_client(query, mode, 50ms);
        const std::string text = client->browser_text();
        const std::string base = connection_path(text);
        ASSERT_FALSE(base.empty()) << text;
        EXPECT_EQ(text, fmt::format("Connect on Online at http://{}:5000{}/ through Browser", address, base)) << mode;
        bases.insert(base);
        // The phone opens what it is shown.
        client::NetworkContext context;
        auto phone = client::create_http_client(context, address, "5000", false, 11, std::nullopt);
        ASSERT_TRUE(phone);
        client->sync_lists({"Door"}, {}, {});
        EXPECT_EQ(phone->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_Door"]})");
    }
    EXPECT_EQ(bases.size(), 3u);
    // The relay's host is a setting, empty until configured.
    try {
        create_presentation_client(query, "Online Through Brakton", 50ms);
        ADD_FAILURE() << "relay without a host";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Relay Host Not Configured");
    }
    EXPECT_TRUE(std::filesystem::exists(home.settings() / "remote_endpoints"));
    EXPECT_TRUE(write_remote_endpoints({"relay.example", "models.example"}));
    EXPECT_EQ(models_catalogue_host().host, "models.example");
    EXPECT_EQ(models_catalogue_host().prefix, "/vosk_mobile_present_models");
}
