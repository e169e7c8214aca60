#include "pres_client/pages/base_controller.hpp"
#include "pres_client/pages/upload_body.hpp"
#include "utils/process/resident_memory.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"

#include "loopback.hpp"
#include "test_pki.hpp"
#include "tls_test_server.hpp"
#include "pres_client/fuzz/remote_request_harness.hpp"
#include "pres_client/remote_fakes.hpp"
#include "support/capture_sink.hpp"
#include "support/fuzz_corpus.hpp"
#include "support/temp_dir.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::RunningServer;
namespace http = boost::beast::http;
using nlohmann::json;

namespace {

// The local phone-remote server on 127.0.0.1 with a fresh base controller, and a desktop-side client.
class RemoteServerTest : public ::testing::Test {
protected:
    // Declared first, so capturing begins before the server starts and ends only after the server
    // and client are destroyed.
    velmar::test::ScopedCapture cap{"VelmarNet"};
    RunningServer server{std::make_shared<BaseController>(HostInfo{"models.example", "443", true, std::nullopt})};
    client::NetworkContext context;
    // Needs `server` and `context` to be declared above it: the port is read from the running
    // server, and the client is destroyed before the context it was created with.
    std::unique_ptr<client::IHttpClient> http_client =
        client::create_http_client(context, "127.0.0.1", std::to_string(server.port()), false, 11, std::nullopt);

    HttpResponse send(http::verb method, const std::string& target, const std::string& body = {}) {
        HttpRequest request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        request.body() = body;
        // Sets Content-Length from the body, so it has to come after the body is assigned.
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
    // The `url` field is the bare id with no slashes around it; callers add them.
    std::string open_connection() { return json::parse(http_client->get("/Create_New_Connection")).at("url"); }
    // The path a new connection's routes live under.
    std::string open_base() { return fmt::format("/{}", open_connection()); }
};

}  // namespace

// The id is all that separates one client from another's connection, so the test checks its
// length, that two differ, and that near misses reach nothing.
TEST_F(RemoteServerTest, ConnectionsOpenWithRandomIdsThatASecondClientCannotGuess) {
    // Ends the test if no client was created, since the pointer is dereferenced from here on.
    ASSERT_TRUE(http_client);
    std::set<std::string> ids;
    for (int i = 0; i < 2; ++i) {
        const auto reply = send(http::verb::post, "/Create_New_Connection");
        EXPECT_EQ(reply.result(), http::status::ok);
        EXPECT_EQ(reply[http::field::content_type], "application/json");
        const std::string id = json::parse(reply.body()).at("url");
        // Comparing the whole body shows that the reply carries the id and no other field.
        EXPECT_EQ(reply.body(), R"({"url":")" + id + R"("})");
        EXPECT_EQ(id.size(), 32u);
        ids.insert(id);
    }
    // A set drops duplicates, so two entries mean two different ids.
    EXPECT_EQ(ids.size(), 2u);
    const std::string id = *ids.begin();
    const std::string base = "/" + id;
    http_client->post(base + "/vosk/refresh_list", json{{"cam_positions", {"Front", "Back Row"}}});

    // Another client on the network counts and guesses: it reads no lists and queues no command.
    const std::string guesses[] = {"1", "2", "3", "0", id.substr(0, 16), id.substr(0, 31), id + "0", "Create_New_Connection"};
    // Short numbers stand for counting, the 16- and 31-character prefixes and the id with a "0"
    // added for near misses. A connection is found by its exact id only.
    for (const std::string& guess : guesses) {
        const auto read = velmar::test::run_curl(server.url("/" + guess + "/vosk/get_user_list"));
        EXPECT_EQ(read.status, 200) << guess;
        EXPECT_EQ(read.body, "") << guess;
        // The reply is not looked at; whether the command was queued shows in the pop after the
        // loop.
        velmar::test::run_curl(server.url("/" + guess + "/vosk/add_current_control"),
                               {"-X", "POST", "-H", "Content-Type: application/json", "-d",
                                R"({"index": 1, "command": "jump_Back Row"})"});
    }
    // "null" means the queue is empty, so none of the guessed posts arrived. The list read next
    // shows that the real connection was there all along.
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), "null");
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_Front","jump_Back Row"]})");

    // Not a creation request: these name connections that do not exist, and get an empty 200.
    for (const char* target : {"/Create_New_Connection/", "/Create_New_Connection?x=1", "/9/", "/", "/abc/vosk/get_user_list"}) {
        const auto reply = send(http::verb::get, target);
        EXPECT_EQ(reply.result(), http::status::ok) << target;
        EXPECT_EQ(reply.body(), "") << target;
    }
}

// Three limits are reached in turn, each with its own status: 429 for a full queue, 507 for
// uploads and 503 for connections. After each, earlier work must still be usable.
TEST_F(RemoteServerTest, PastTheCapsRequestsAreRefusedAndServingGoesOn) {
    ASSERT_TRUE(http_client);
    const std::string base = open_base();
    // Fills the queue exactly to its cap; ASSERT stops at an early refusal, since the next step
    // depends on a full queue.
    for (std::size_t i = 0; i < max_queued_items; ++i)
        ASSERT_EQ(send(http::verb::post, base + "/vosk/add_current_control", R"({"index": 0, "command": "jump_A"})").result(),
                  http::status::ok);
    const auto full = send(http::verb::post, base + "/vosk/add_current_control", R"({"index": 0, "command": "jump_A"})");
    EXPECT_EQ(full.result(), http::status::too_many_requests);
    EXPECT_EQ(full.body(), "Queue Full");
    // One pop frees one place, so the next post is accepted. "jump_B" joins at the end, which is
    // why the pop at the end of this test still returns "jump_A".
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), R"({"command":"jump_A","index":0})");
    EXPECT_EQ(send(http::verb::post, base + "/vosk/add_current_control", R"({"index": 1, "command": "jump_B"})").result(),
              http::status::ok);

    // 1 MB uploads: the connection keeps what fits under its cap and refuses the rest.
    const std::string megabyte = encode_upload_body({"img", "pkg", "\x89PNG\r\n\x1a\n" + std::string(1000000 - 8, 'p')});
    int stored = 0;
    // Forty tries have to be more than the cap can hold. If the cap grows beyond forty such
    // bodies, `stored` stops at 40 and the comparison below fails.
    for (int i = 0; i < 40; ++i) {
        const auto status = send(http::verb::post, base + "/upload_local_image", megabyte).result();
        if (status == http::status::ok) ++stored;
        else EXPECT_EQ(status, http::status::insufficient_storage);
    }
    // Integer division gives the number of whole bodies that fit: a cap of 3.5 bodies would keep
    // 3.
    EXPECT_EQ(stored, static_cast<int>(max_upload_bytes_per_connection / megabyte.size()));

    // Connections: past the cap creation is refused, and the open ones keep working.
    http::status status = http::status::ok;
    // Stops at the first refusal and keeps its status. One connection is already open, so with a
    // cap of 4 three more succeed and the fourth try is refused, one try before the loop's limit.
    for (std::size_t i = 0; i <= ConnectionRegistry::max_connections && status == http::status::ok; ++i)
        status = send(http::verb::post, "/Create_New_Connection").result();
    EXPECT_EQ(status, http::status::service_unavailable);
    // The first connection's queue outlived the refusals, so a new connection is turned away and
    // no old one is dropped for it.
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), R"({"command":"jump_A","index":0})");
    EXPECT_EQ(http_client->last_status(), 200u);
}

// Resident bytes of this process.
std::uint64_t resident_bytes() { return velmar::utils::resident_bytes().value_or(0); }

// First checks that single oversized values are refused, then that many values of permitted size,
// spread over all connections, are limited together.
TEST_F(RemoteServerTest, AClientFillingEveryConnectionHoldsBoundedBytes) {
    ASSERT_TRUE(http_client);
    // A command is a name, not a megabyte: refused, whichever route carries it.
    const std::string base = open_base();
    const std::string huge(1024 * 1024, 'x');
    struct Case {
        std::string target;
        std::string body;
    };
    // Three cases carry the megabyte in a body. The last has an empty body and a long resource
    // name instead, so the loop sends it as a GET.
    const Case large[] = {
        {"/vosk/add_current_control", json{{"index", 0}, {"command", "jump_" + huge}}.dump()},
        {"/vosk/add_win_control", json{{"win_name", huge}, {"command", "Next"}}.dump()},
        {"/vosk/refresh_list", json{{"cam_positions", {huge}}}.dump()},
        {"/Local_res/" + std::string(4000, 'k') + ".pkg", ""},
    };
    for (const Case& c : large)
        EXPECT_EQ(send(c.body.empty() ? http::verb::get : http::verb::post, base + c.target, c.body).result(),
                  http::status::payload_too_large)
            << c.target.substr(0, 30);
    // The oversized command was refused whole; nothing of it, not even a shortened form, was
    // queued.
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), "null");

    // Names at the size cap, in every connection a peer may open, until the server refuses: what
    // it keeps stays under the cap of all connections.
    const std::uint64_t start = resident_bytes();
    // Counts the connection opened above, so the loop opens one fewer than the maximum and the
    // server is exactly full of connections.
    std::vector<std::string> bases{base};
    while (bases.size() < ConnectionRegistry::max_connections) bases.push_back(open_base());
    // Exactly at the size limit, which is still accepted: the last post of this test sends this
    // name and expects 200.
    const std::string name(max_command_bytes, 'n');
    const std::string list = json{{"cam_positions", std::vector<std::string>(200, name)}}.dump();
    const std::string command = json{{"index", 1}, {"command", name}}.dump();
    int refused = 0;
    for (const std::string& connection : bases) {
        if (send(http::verb::post, connection + "/vosk/refresh_list", list).result() != http::status::ok) ++refused;
        // Posts until the first refusal, whichever cap causes it. The loop has no other way out,
        // so it relies on the server refusing at some point.
        while (send(http::verb::post, connection + "/vosk/add_current_control", command).result() == http::status::ok) {
        }
    }
    // Every connection sends the same list, so this counts connections for which the shared room
    // had already run out.
    EXPECT_GT(refused, 0) << "the lists of all connections were kept whole";
#if !defined(__SANITIZE_THREAD__)  // its shadow memory grows with every byte the requests touch
    // std::min keeps the unsigned subtraction from wrapping when memory has shrunk: from 100 to 90
    // it gives 90 - 90 = 0. Client and server share this process, so the reading includes the
    // client's buffers as well, and the limit is twice the cap.
    EXPECT_LT(resident_bytes() - std::min(start, resident_bytes()), 2 * max_queued_bytes);
#endif

    // The desktop's poll makes room again.
    EXPECT_EQ(json::parse(http_client->post(bases.front() + "/vosk/pop_current_control", std::string_view{})).value("index", 0), 1);
    EXPECT_EQ(send(http::verb::post, bases.front() + "/vosk/add_current_control", command).result(), http::status::ok);
}

// Follows one session from both ends, then checks that a second connection sees none of it.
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
    // The links carry the connection id, so a tap on the page stays inside this connection.
    EXPECT_NE(page.body().find("href=\"/" + id + "/Local_3D_Import\">Local 3D Models</a>"), std::string::npos);
    EXPECT_NE(page.body().find("href=\"/" + id + "/Online_3D_Import\">Online 3D Models</a>"), std::string::npos);
    // The script address is relative and has no id in it. Because the page's own address ends in a
    // slash, the browser resolves it to /<id>/scripts/create_controls.js.
    EXPECT_NE(page.body().find("<script src=\"scripts/create_controls.js\"></script>"), std::string::npos);
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"),
              R"({"jump_list":["jump_Front Door","jump_Stage"],"slowmo_list":["slow_Pan"],"win_list":["Main"]})");

    // The phone taps the second camera point; the desktop's poll takes it once.
    http_client->post(base + "/vosk/add_current_control", json{{"index", 1}, {"command", "jump_Stage"}});
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), R"({"command":"jump_Stage","index":1})");
    // The first pop removed the command, so a repeated poll cannot run it twice.
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), "null");

    // Another connection has its own queues.
    const std::string other = open_base();
    http_client->post(base + "/vosk/add_win_control", json{{"win_name", "Main"}, {"command", "Next"}});
    // Polled before the owner does, so a queue shared between connections would hand the command
    // to the wrong one here.
    EXPECT_EQ(http_client->post(other + "/vosk/pop_win_control", std::string_view{}), "null");
    EXPECT_EQ(http_client->post(base + "/vosk/pop_win_control", std::string_view{}), R"({"command":"Next","win_name":"Main"})");
    EXPECT_EQ(http_client->get(other + "/vosk/get_user_list"), "null");

    // Without the slash after the id the target reaches no route.
    const auto bare = send(http::verb::get, base);
    EXPECT_EQ(bare.result(), http::status::ok);
    EXPECT_EQ(bare.body(), "");
}

// Covers the statuses a client sees when the page controller refuses a request, and that such
// requests leave the connection's data alone.
TEST_F(RemoteServerTest, SheetsAndScriptsAreServedAndBadRequestsAnswered) {
    ASSERT_TRUE(http_client);
    const std::string base = open_base();
    const auto sheet = send(http::verb::get, base + "/css/style.css");
    EXPECT_EQ(sheet[http::field::content_type], "text/css");
    EXPECT_NE(sheet.body().find(".tab button.active"), std::string::npos);
    EXPECT_EQ(send(http::verb::get, base + "/scripts/browser_controls_tab.js")[http::field::content_type], "text/javascript");
    // Differs from a refused sheet: the upper-case suffix is not taken for a sheet at all, so the
    // answer is an empty 200 and not a 404.
    EXPECT_EQ(http_client->get(base + "/css/STYLE.CSS"), "");
    EXPECT_EQ(http_client->last_status(), 200u);

    // A refused or unknown resource is a 404, a malformed body a 400; the store keeps its lists.
    http_client->post(base + "/vosk/refresh_list", json{{"cam_positions", {"A"}}});
    struct Case {
        const char* target;
        const char* body;
        http::status status;
    };
    // The first four name no asset that may be served and give 404, whether by climbing with ".."
    // or by an unknown name. The rest reach a real route with a body it cannot read and give 400.
    const Case cases[] = {
        {"/css/../style.css", "", http::status::not_found},
        {"/scripts/..%2f/../create_controls.js", "", http::status::not_found},
        {"/css/other.css", "", http::status::not_found},
        {"/scripts/nothing.js", "", http::status::not_found},
        {"/vosk/refresh_list", "{broken", http::status::bad_request},
        {"/vosk/refresh_list", R"({"cam_positions": "A"})", http::status::bad_request},
        {"/vosk/add_current_control", R"({"index": "1", "command": "jump_A"})", http::status::bad_request},
        {"/vosk/add_win_control", R"({"win_name": "W"})", http::status::bad_request},
        {"/upload_local_image", "\x05", http::status::bad_request},
    };
    for (const Case& c : cases) {
        // Without --path-as-is curl would resolve the "/../" itself and the server would never see
        // it. --data-binary sends the body unaltered.
        const auto curl = velmar::test::run_curl(server.url(base + c.target), {"--path-as-is", "-X", "POST", "--data-binary", c.body});
        EXPECT_EQ(curl.status, static_cast<int>(c.status)) << c.target << " " << c.body;
        // Our own words to the client; the parser's go to the log.
        if (c.status == http::status::bad_request) EXPECT_EQ(curl.body, "Bad Request") << c.target << " " << c.body;
    }
    // A thumbnail must be a PNG; no bytes at all is a model without one.
    const std::string not_png = encode_upload_body({"img_x", "pkg_x", "GIF89a"});
    EXPECT_EQ(send(http::verb::post, base + "/upload_local_image", not_png).result(), http::status::bad_request);
    // The import page does not list the package, so the refusal came before anything was filed.
    EXPECT_EQ(http_client->get(base + "/Local_3D_Import").find("Local_res/pkg_x.pkg"), std::string::npos);
    EXPECT_EQ(send(http::verb::post, base + "/upload_local_image", encode_upload_body({"", "pkg_y", ""})).result(),
              http::status::ok);

    // A query on the phone's address, as QR readers and link shorteners add, is ignored.
    for (const char* target : {"/?x=1", "/?", "/vosk/get_user_list?utm_source=qr"}) {
        // These targets answer as they would without the query. The creation route is stricter:
        // /Create_New_Connection?x=1 opens nothing.
        const auto reply = send(http::verb::get, base + target);
        EXPECT_EQ(reply.result(), http::status::ok) << target;
        EXPECT_FALSE(reply.body().empty()) << target;
    }
    // Still the list posted before the bad requests: neither broken refresh replaced it, and the
    // empty queue below shows that the bad commands added nothing.
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_A"]})");
    EXPECT_EQ(http_client->post(base + "/vosk/pop_current_control", std::string_view{}), "null");

    // An upload from the desktop is filed under the connection.
    http_client->post(base + "/upload_local_image",
                      std::string_view(encode_upload_body({"img", "pkg", std::string("\x89PNG\r\n\x1a\nbytes", 13)})));
    EXPECT_EQ(http_client->last_status(), 200u);
}

// Fills every online search slot with requests that hang, then measures that the remaining server
// threads still answer other requests.
TEST(RemoteServerOnline, ACatalogueThatNeverAnswersHoldsUpNoOtherRequest) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    velmar::test::ScriptedServer silent("");  // accepts and never answers
    ServerOptions options = velmar::test::loopback_options();
    // Uses the real thread count, because the outcome depends on it exceeding the number of
    // searches that may wait at once.
    options.threads = BaseController::server_threads;  // as the local server runs
    // The timeouts let the hanging searches end by themselves, so the joins below return. They are
    // also well above the one-second limit checked later, so a request that waited for a search
    // would be noticed.
    const client::ClientTimeouts wait{std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)};
    RunningServer server{std::make_shared<BaseController>(HostInfo{"127.0.0.1", std::to_string(silent.port()), true, std::nullopt},
                                                          std::nullopt, ConnectionRegistry::Clock{}, wait),
                         options};
    client::NetworkContext context;
    auto desktop = client::create_http_client(context, "127.0.0.1", std::to_string(server.port()), false, 11, std::nullopt);
    ASSERT_TRUE(desktop);
    const std::string base = "/" + json::parse(desktop->get("/Create_New_Connection")).at("url").get<std::string>();

    std::vector<std::thread> searches;
    std::atomic<int> searched{0};
    for (int i = 0; i < BaseController::max_online_searches; ++i)
        searches.emplace_back([&] {
            // Returns only when the search is over, so `searched` counts finished searches. It is
            // atomic because several threads raise it.
            velmar::test::run_curl(server.url(base + "/Online_3D_Import"));
            ++searched;
        });
    // Each search logs such a line when it turns to the catalogue, so the count tells how many
    // have got that far.
    const auto asking = [&] {
        const auto lines = log.sink().lines();
        return std::count_if(lines.begin(), lines.end(),
                             [](const auto& line) { return line.message.starts_with("Connecting Via"); });
    };
    // Waits until every slot is taken. Sooner, the extra search below could get a free slot and
    // hang instead of being turned away.
    ASSERT_TRUE(velmar::test::eventually([&] { return asking() == BaseController::max_online_searches; }));

    // While they wait: one more online search is turned away at once, everything else is served.
    const auto start = std::chrono::steady_clock::now();
    // 503 comes back without waiting for a slot to free up.
    EXPECT_EQ(velmar::test::run_curl(server.url(base + "/Online_3D_Import")).status, 503);
    desktop->post(base + "/vosk/refresh_list", json{{"cam_positions", {"A"}}});
    EXPECT_EQ(desktop->get(base + "/vosk/get_user_list"), R"({"jump_list":["jump_A"]})");
    EXPECT_EQ(desktop->post(base + "/vosk/pop_current_control", std::string_view{}), "null");
    // One second is below the three-second timeouts, so none of the four requests waited for a
    // hanging search to give up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    // No search had finished by now, so the quick answers were given while all the slots were
    // still held.
    EXPECT_EQ(searched, 0);  // still waiting on the catalogue

    // The threads use local variables by reference, so they have to end before the test returns.
    for (auto& search : searches) search.join();
}

// A browser asks for a page's thumbnails all at once: none is turned away as a search.
TEST(RemoteServerOnline, AWholePageOfThumbnailsLoadsFromASlowCatalogue) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    velmar::test::TempDir pki_dir;
    velmar::test::TestPki pki{pki_dir.path()};
    // OpenSSL reads its default trusted certificates from the file this variable names. It is set
    // before the server exists, so that the server accepts the test catalogue's certificate.
    velmar::test::ScopedEnv trust{"SSL_CERT_FILE", pki.ca_file().string()};
    // Each reply takes 100 ms, so the eight requests overlap. It repeats the target it was asked
    // for, which shows how the server translated the address.
    velmar::test::TlsTestServer catalogue(pki.good.cert_file, pki.good.key_file, {.reply = [](const std::string& target) {
                                              std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                              return "picture of " + target;
                                          }});
    ServerOptions options = velmar::test::loopback_options();
    options.threads = BaseController::server_threads;
    RunningServer server{std::make_shared<BaseController>(HostInfo{"127.0.0.1", std::to_string(catalogue.port()), true, "/cat"}),
                         options};
    const std::string base =
        "/" + json::parse(velmar::test::run_curl(server.url("/Create_New_Connection")).body).at("url").get<std::string>();
    constexpr int page = 8;
    // Sized in advance, so each thread writes its own element and the vector never moves; no lock
    // is needed.
    std::vector<velmar::test::CurlResult> results(page);
    std::vector<std::thread> browser;
    // `i` is captured by value because the loop changes it while the threads run.
    for (int i = 0; i < page; ++i)
        browser.emplace_back([&, i] { results[i] = velmar::test::run_curl(server.url(fmt::format("{}/Online_res/Model%20{}.png", base, i))); });
    // The results are read only after every thread has ended.
    for (auto& request : browser) request.join();
    for (int i = 0; i < page; ++i) {
        EXPECT_EQ(results[i].status, 200) << i << " " << results[i].body;
        // The server puts the catalogue's prefix and "images" in front and drops ".png":
        // Online_res/Model%203.png is fetched as /cat/images/Model%203. The space stays encoded.
        EXPECT_EQ(results[i].body, fmt::format("picture of /cat/images/Model%20{}", i));
    }
}

// The page itself is still a 200, with a message and a way back to the controls, while a single
// thumbnail has nothing to show and is a 404.
TEST(RemoteServerOnline, WithoutACatalogueTheOnlinePageSaysSo) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    RunningServer server{std::make_shared<BaseController>(HostInfo{"", "443", true, "/vosk_mobile_present_models"})};
    const std::string base =
        "/" + json::parse(velmar::test::run_curl(server.url("/Create_New_Connection")).body).at("url").get<std::string>();
    const auto page = velmar::test::run_curl(server.url(base + "/Online_3D_Import"));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(BaseController::no_catalogue_message), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("Back to Controls"), std::string::npos);
    EXPECT_EQ(velmar::test::run_curl(server.url(base + "/Online_res/x.png")).status, 404);
    // Checked last, so it covers both requests: neither tried to connect anywhere.
    EXPECT_FALSE(log.contains("Connecting Via", spdlog::level::info));
}

// Pages are written with links from the root, and these replacements move them under a connection.
// For id 7, href="/Local_3D_Import" becomes href="/7/Local_3D_Import", with the public prefix in
// front of the 7 if there is one.
TEST(BaseControllerRewrites, ConnectionAndPrefixBases) {
    BaseController plain({});
    BaseController prefixed({}, "/vosk_mobile_connect_sync");
    // The search text includes the slash after the quote, so relative addresses do not match and
    // stay as they are.
    const TextReplacements expected_plain{{"<a href=\"/", "<a href=\"/7/"}, {"<img src=\"/", "<img src=\"/7/"}};
    const TextReplacements expected_prefixed{{"<a href=\"/", "<a href=\"/vosk_mobile_connect_sync/7/"},
                                             {"<img src=\"/", "<img src=\"/vosk_mobile_connect_sync/7/"}};
    // Compares entries in order. Giving std::equal both ends makes lists of different length
    // unequal instead of reading past the shorter one.
    const auto same = [](const TextReplacements& a, const TextReplacements& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const auto& x, const auto& y) { return x.key == y.key && x.value == y.value; });
    };
    EXPECT_TRUE(same(plain.connection_rewrites("7"), expected_plain));
    EXPECT_TRUE(same(prefixed.connection_rewrites("7"), expected_prefixed));
    // Without a prefix there is nothing to move, so the list is empty and holds no replacements of
    // a text by itself.
    EXPECT_TRUE(plain.prefix_rewrites().empty());
    EXPECT_TRUE(same(prefixed.prefix_rewrites(), BaseController::link_rewrites("/vosk_mobile_connect_sync")));
    EXPECT_EQ(prefixed.prefix_rewrites()[1].value, "<img src=\"/vosk_mobile_connect_sync/");
}

// The clock counts nanoseconds and is moved by hand, so the limit can be tested to the nanosecond
// without waiting.
TEST(BaseControllerExpiry, AConnectionIdleFor900SecondsIsGone) {
    std::int64_t now = 0;
    // The clock captures `now` by reference, so each later assignment is what the controller reads
    // next.
    BaseController controller({}, std::nullopt, [&now] { return now; });
    HttpResponse created;
    ASSERT_TRUE(controller(HttpRequest(http::verb::get, "/Create_New_Connection", 11), created));
    const std::string base = "/" + json::parse(created.body()).at("url").get<std::string>();
    // Keeps only the returned flag, which is false when the target belongs to no open connection.
    const auto call = [&](const std::string& target) {
        HttpResponse response;
        return controller(HttpRequest(http::verb::get, target, 11), response);
    };
    now = 899'000'000'000;
    EXPECT_TRUE(call(base + "/vosk/get_user_list"));  // touches it
    // Counted from the last use at 899 s, not from creation: the time is now 1799 s and exactly
    // 900 s idle is still allowed.
    now += 900'000'000'000;
    EXPECT_TRUE(call(base + "/"));
    // The previous call renewed the connection again, so this is 900 s and one nanosecond of
    // idling, the first value past the limit.
    now += 900'000'000'001;
    EXPECT_FALSE(call(base + "/"));
    // With the slash at the end this is not the creation route but an unknown connection name, so
    // nothing is opened.
    EXPECT_FALSE(call("/Create_New_Connection/"));
}

// Targets with no leading '/' name no connection: each gets the empty answer, over a raw socket
// as a hostile client sends them, and the server serves on (the fuzz fixture among them).
TEST_F(RemoteServerTest, TargetsWithoutALeadingSlashAreAnsweredAndServingGoesOn) {
    ASSERT_TRUE(http_client);
    const std::string base = open_base();
    // The last two use a real id without its slash, so they show that even an open connection is
    // not reached this way.
    for (const std::string& target : std::vector<std::string>{"x", "Local_3D_Import", base.substr(1), base.substr(1) + "/vosk/get_user_list"}) {
        // The request line is written by hand so that the target goes out exactly as given.
        // "Connection: close" makes the server end the exchange after its reply.
        const auto reply = velmar::test::raw_exchange(
            server.port(), fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", target));
        EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 ")) << target << ": " << reply;
        // Ending with the blank line after the headers means that the body is empty.
        EXPECT_TRUE(reply.ends_with("\r\n\r\n")) << target << ": " << reply;
    }
    const auto fixture = velmar::test::read_file_bytes(std::filesystem::path(VELMAR_REMOTE_CORPUS) / "target_without_slash");
    // Built from both ends of the buffer, so zero bytes in the recorded request are sent too.
    const auto reply = velmar::test::raw_exchange(server.port(), std::string(fixture.begin(), fixture.end()));
    // Any status will do for the recorded bytes; what matters is that a reply comes and that the
    // next request on the existing connection still works.
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 ")) << reply;
    EXPECT_EQ(http_client->get(base + "/vosk/get_user_list"), "null");
}

TEST(RemoteFuzzCorpus, EveryRequestIsAnsweredOrRefusedWithoutAFault) {
    velmar::test::ScopedCapture quiet{"VelmarNet"};
    // Each recorded request goes to the handler directly, without a socket. Requiring more than 0
    // keeps an empty corpus from passing as a success.
    EXPECT_GT(velmar::test::replay_corpus(VELMAR_REMOTE_CORPUS, velmar::test::handle_remote_request_bytes), 0U);
}
