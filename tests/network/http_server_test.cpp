/*
 * Runs the real HttpServer on loopback with a small route table and drives it with curl, the
 * project's own client and raw sockets. The raw exchanges show what the other two hide: exact
 * status lines, the closing of the connection and its timing. Tests on the fixture run once with
 * one server thread and once with three, against a server that is already serving. The plain tests
 * at the end build their own servers, because they need control over options, routes, or the
 * moment of run, stop and destruction.
 */
#include "network/http_client.hpp"
#include "network/http_error.hpp"
#include "network/http_server.hpp"
#include "network/network_context.hpp"
#include "network/path_route_handler.hpp"

#include "loopback.hpp"
#include "support/capture_sink.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <thread>
#include <tuple>

using namespace velmar::network;
using velmar::test::raw_exchange;
using velmar::test::run_curl;
using velmar::test::RunningServer;
namespace http = boost::beast::http;
using std::chrono::milliseconds;

namespace {

// More than a loopback socket's send and receive buffers hold together: the reply cannot go out in one write.
const std::string& big_body() {
    // Built once, on first use; the initialisation of a local static is synchronised, so handlers
    // on several threads may ask for it together. The differing last byte shows that the true end
    // of the body arrived.
    static const std::string body = [] {
        std::string b(16 * 1024 * 1024, 'b');
        b.back() = 'e';
        return b;
    }();
    return body;
}

// Has one route for each outcome the tests need: a normal answer, an untouched response, a body
// too large for one write, and three ways to fail.
class TestRoutes : public HttpPathRouteHandler {
public:
    // The fallback also answers a known path asked with the wrong method: a POST to /hello gets
    // this 404.
    TestRoutes() : HttpPathRouteHandler(FallbackFn([](HttpResponse& res) { res.result(http::status::not_found); })) {
        register_get_path("/hello", [](const HttpRequest&, HttpResponse& res) {
            res.set(http::field::content_type, "text/plain");
            res.body() = "hello";
        });
        register_paths_routes_template(POST, "/echo", HandlerFn([](const HttpRequest& req, HttpResponse& res) {
                                           res.body() = req.body();
                                       }));
        // The parameter takes the rest of the target, query included: /items/7?x=1 gives "item
        // 7?x=1".
        register_get_path_params("/items/{id}", [](const HttpRequest&, HttpResponse& res, RouteParams&& p) {
            res.body() = "item " + p.at("id");
        });
        // Leaves the response as it was handed over, which must go out as a 200 with an empty
        // body.
        register_get_path("/nothing", [](const HttpRequest&, HttpResponse&) {});
        // A 204 may not carry a body. The handler itself returns normally, so this failure arises
        // only afterwards, when the response is made ready to send.
        register_get_path("/bad204", [](const HttpRequest&, HttpResponse& res) {
            res.result(http::status::no_content);
            res.body() = "not allowed";
        });
        register_get_path("/throw", [](const HttpRequest&, HttpResponse&) { throw std::runtime_error("boom"); });
        register_get_path("/big", [](const HttpRequest&, HttpResponse& res) { res.body() = big_body(); });
        register_get_path("/refuse", [](const HttpRequest&, HttpResponse& res) {
            // Set before the throw to show that a half-made body is dropped: the client gets
            // "Queue Full" instead.
            res.body() = "half made";
            throw HttpError(http::status::too_many_requests, "Queue Full");
        });
    }
};

ServerOptions with_threads(unsigned threads) {
    ServerOptions options = velmar::test::loopback_options();
    options.threads = threads;
    return options;
}

// One thread, as the benches serve, and several, as the phone remote does: the two accept differently.
class HttpServerTest : public ::testing::TestWithParam<unsigned> {
protected:
    // Made before the server and released after it: the server thread logs until it is joined.
    velmar::test::ScopedCapture cap{"VelmarNet"};
    RunningServer server{std::make_shared<TestRoutes>(), with_threads(GetParam())};
    // Must stay below server: members are initialised in the order of their declaration, and the
    // port is read from the running server.
    std::string port = std::to_string(server.port());
};

// Returns a connected socket that the caller owns; read_to_close closes it. Close-on-exec keeps
// child processes such as curl from inheriting the descriptor, which would hold the connection
// open.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect");
    // After 10 seconds without data recv fails instead of blocking, so a server that never closes
    // cannot hang the test.
    timeval limit{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// Returns void because ASSERT_EQ requires it; a failure leaves only this helper and the calling
// test goes on. MSG_NOSIGNAL turns a send to a closed peer into an error, where SIGPIPE would end
// the whole test program.
void send_text(int fd, std::string_view bytes) {
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

std::string read_to_close(int fd) {
    std::string reply;
    char buf[16384];
    // Ends on 0, when the server has closed, and equally on -1, for an error or the receive limit;
    // the caller sees only the bytes that came before.
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return reply;
}

// Without a line break find gives npos and the whole text is returned, so an empty reply yields an
// empty status line.
std::string status_line(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

}  // namespace

TEST_P(HttpServerTest, CurlRoutesByPathAndMethod) {
    velmar::test::TempDir dir;
    // The temporary stream is destroyed at the end of this statement, so the file is written out
    // before curl reads it. Its 2 MiB exceed the 1 MiB that the server takes as a body.
    std::ofstream(dir / "big") << std::string(2 * 1024 * 1024, 'b');
    struct Case {
        std::string target;
        std::vector<std::string> args;
        int status;
        std::string body;
    };
    // A trailing slash still finds the route, as /hello/ shows. The "@" before the path makes curl
    // send the content of the file.
    const Case cases[] = {
        {"/hello", {}, 200, "hello"},
        {"/hello/", {}, 200, "hello"},
        {"/items/42", {}, 200, "item 42"},
        {"/echo", {"--data-binary", "ping"}, 200, "ping"},
        {"/hello", {"-X", "POST", "--data-binary", "x"}, 404, ""},  // GET-only route
        {"/missing", {}, 404, ""},
        {"/nothing", {}, 200, ""},
        {"/echo", {"--data-binary", "@" + (dir / "big").string()}, 413, ""},
    };
    for (const Case& c : cases) {
        auto r = run_curl(server.url(c.target), c.args);
        // The exit code tells whether the exchange worked, not which status came back: the 404 and
        // 413 cases must exit with 0 too.
        ASSERT_EQ(r.exit_code, 0) << c.target;
        EXPECT_EQ(r.status, c.status) << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
    }
}

// One client object makes all these requests although the server closes after each response, so
// the test also covers connecting again between calls.
TEST_P(HttpServerTest, ClientSeesBodiesAndStatuses) {
    client::NetworkContext context;
    auto c = client::create_http_client(context, "127.0.0.1", port, false, 11, std::nullopt);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->get("/hello"), "hello");
    EXPECT_EQ(c->last_status(), 200u);
    EXPECT_EQ(c->get("/missing"), "");
    EXPECT_EQ(c->last_status(), 404u);
    EXPECT_EQ(c->post("/echo", std::string_view("abc")), "abc");
    EXPECT_EQ(c->get("/items/7?x=1"), "item 7?x=1");

    // Pins the limit from both sides: 1048576 bytes are echoed, one more byte gives 413.
    const std::string at_limit(1024 * 1024, 'a');
    EXPECT_EQ(c->post("/echo", std::string_view(at_limit)).size(), at_limit.size());
    EXPECT_EQ(c->post("/echo", std::string_view(at_limit + "a")), "");
    EXPECT_EQ(c->last_status(), 413u);
}

// Sends bytes that a proper client would not produce, hence the raw socket. The refusal must
// arrive as a readable response, not as a bare close.
TEST_P(HttpServerTest, MalformedOrOversizedRequestsAreRefused) {
    const std::string big_header = "GET /hello HTTP/1.1\r\nX-Fill: " + std::string(9000, 'x') + "\r\n\r\n";
    struct Case {
        std::string bytes;
        std::string status;
    };
    // The version 9.9 request is answered as HTTP/1.1. In the last case the full 1048577 bytes are
    // sent, one over the limit, and the client must still be able to read the 413.
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /hello HTTP/9.9\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET  HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /hello HTTP/1.1\r\nBad Header\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /echo HTTP/1.1\r\nContent-Length: nope\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {big_header, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"POST /echo HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n" + std::string(1048577, 'z'),
         "HTTP/1.1 413 Payload Too Large"},
    };
    for (const Case& c : cases) {
        const std::string reply = raw_exchange(server.port(), c.bytes);
        EXPECT_EQ(status_line(reply), c.status) << c.bytes.substr(0, 40);
        EXPECT_NE(reply.find("Connection: close"), std::string::npos);
    }
    EXPECT_EQ(run_curl(server.url("/hello")).body, "hello");  // still serving
}

// The server closes after every response and says so, whatever the request asked.
TEST_P(HttpServerTest, OneResponsePerConnectionThatSaysItCloses) {
    struct Case {
        std::string bytes;
        std::string status;
    };
    // The HTTP/1.0 request is answered in its own version. The last case sends two requests at
    // once and asks for keep-alive; only the first may be answered.
    const Case cases[] = {
        {"GET /hello HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET /hello HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET /hello HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK"},
        {"GET /hello HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /hello HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK"},
    };
    for (const Case& c : cases) {
        const std::string reply = raw_exchange(server.port(), c.bytes);
        EXPECT_EQ(status_line(reply), c.status);
        EXPECT_NE(reply.find("Connection: close\r\n"), std::string::npos) << reply;
        // The search starts at 1 to pass over the status line's own "HTTP/1." at position 0.
        EXPECT_EQ(reply.find("HTTP/1.", 1), std::string::npos) << "a second response: " << reply;
        EXPECT_NE(reply.find("Server: Velmar"), std::string::npos);
    }
    // A handler that sets nothing must still yield an explicit length of zero, so that the client
    // knows the response is complete.
    const std::string unanswered = raw_exchange(server.port(), "GET /nothing HTTP/1.1\r\n\r\n");
    EXPECT_EQ(status_line(unanswered), "HTTP/1.1 200 OK");
    EXPECT_NE(unanswered.find("Content-Length: 0\r\n"), std::string::npos);
}

TEST_P(HttpServerTest, IdleAndHalfSentRequestsAreClosedAtTheTimeout) {
    // The first client sends nothing, the second stops before the blank line that ends a header.
    // Both are closed without a reply, not even an error status.
    for (const std::string bytes : {"", "GET /hello HTTP/1.1\r\nHost: a\r\n"}) {
        const auto begin = std::chrono::steady_clock::now();
        // The 5000 ms given here lie beyond the 3000 ms bound below, so an exchange that ran that
        // long would fail the test.
        EXPECT_EQ(raw_exchange(server.port(), bytes, milliseconds(5000)), "");
        const auto waited = std::chrono::steady_clock::now() - begin;
        EXPECT_GE(waited, milliseconds(800));
        EXPECT_LT(waited, milliseconds(3000));
    }
}

TEST_P(HttpServerTest, FailingHandlersAreAnsweredAndServingGoesOn) {
    // A refusal keeps its status and text; any other failure is a 500; neither leaves the client
    // with a closed socket.
    struct Case {
        const char* request;
        const char* status_line;
        const char* body;
    };
    // The /throw request uses HTTP/1.0 to show that an error response keeps the version of its
    // request. The two 500 answers have an empty body: the exception's text goes to the log and
    // not to the client.
    const Case cases[] = {
        {"GET /refuse HTTP/1.1\r\n\r\n", "HTTP/1.1 429 Too Many Requests", "Queue Full"},
        {"GET /bad204 HTTP/1.1\r\n\r\n", "HTTP/1.1 500 Internal Server Error", ""},
        {"GET /throw HTTP/1.0\r\n\r\n", "HTTP/1.0 500 Internal Server Error", ""},
    };
    for (const Case& c : cases) {
        const std::string reply = raw_exchange(server.port(), c.request);
        EXPECT_EQ(status_line(reply), c.status_line) << c.request;
        EXPECT_EQ(reply.substr(reply.find("\r\n\r\n") + 4), c.body) << c.request;
        EXPECT_NE(reply.find("Server: Velmar"), std::string::npos);
    }
    // Comes after the three failures to prove that the server still serves; it also produces the
    // URL message looked up at the end.
    EXPECT_EQ(status_line(raw_exchange(server.port(), "GET /items/5?q=1 HTTP/1.1\r\n\r\n")), "HTTP/1.1 200 OK");
    EXPECT_TRUE(cap.contains("IOC Run error invalid response body observed", spdlog::level::err));
    EXPECT_TRUE(cap.contains("IOC Run error boom observed", spdlog::level::err));
    EXPECT_TRUE(cap.contains("Request URL /items/5?q=1", spdlog::level::debug));
}

// /hello is registered for GET only, yet HEAD reaches the same handler, and the response keeps the
// length of the body it leaves out, 5 for "hello".
TEST_P(HttpServerTest, HeadGetsTheFieldsOfGetWithoutTheBody) {
    const std::string reply = raw_exchange(server.port(), "HEAD /hello HTTP/1.1\r\n\r\n");
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_NE(reply.find("Content-Length: 5\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Content-Type: text/plain\r\n"), std::string::npos) << reply;
    // The reply must end with the blank line after the header; a body sent by mistake would follow
    // it.
    EXPECT_TRUE(reply.ends_with("\r\n\r\n")) << reply;
    const auto curl = run_curl(server.url("/hello"), {"--head"});
    EXPECT_EQ(curl.exit_code, 0);
    EXPECT_EQ(curl.status, 200);
}

// Cuts the request inside a field name and inside the body, so the server has to join the pieces:
// "ab" and "cde" make the announced 5 bytes.
TEST_P(HttpServerTest, RequestsInPiecesAreAnsweredOnceWhole) {
    const int fd = connect_to(server.port());
    send_text(fd, "POST /echo HTTP/1.1\r\nHo");
    // Let the session take the first piece before the rest comes (it answers the same either way).
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20); server.open_sessions() == 0;) {
        // Bounds the wait to 20 seconds, so a session that never opens fails the test instead of
        // hanging it.
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(milliseconds(1));
    }
    send_text(fd, "st: a\r\nContent-Length: 5\r\n\r\nab");
    send_text(fd, "cde");
    const std::string reply = read_to_close(fd);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    EXPECT_TRUE(reply.ends_with("\r\n\r\nabcde")) << reply;
}

TEST_P(HttpServerTest, RepliesLargerThanTheSocketBuffersArriveWhole) {
    const std::string reply = raw_exchange(server.port(), "GET /big HTTP/1.1\r\n\r\n", milliseconds(10000));
    const auto end = reply.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK");
    // The 4 is the length of the blank-line separator; what remains is the body alone.
    EXPECT_EQ(reply.size() - end - 4, big_body().size());
    EXPECT_EQ(reply.back(), 'e');
    EXPECT_EQ(server.open_sessions(), 0u);
}

// Names the runs after the thread count, so a failing test ends in /1 or /3.
INSTANTIATE_TEST_SUITE_P(Threads, HttpServerTest, ::testing::Values(1u, 3u),
                         [](const auto& info) { return std::to_string(info.param); });

// Connections that come before run() wait in the backlog; they are all served once it runs.
TEST(HttpServer, ConnectionsWaitingBeforeRunAreAllAnswered) {
    // Clients connect and send before run() is called, which works because the constructor already
    // listens. Four clients against at most three threads also makes one thread serve more than
    // one connection.
    for (const unsigned threads : {1u, 3u}) {
        // Port 0 lets the system choose a free port; port() then reports the chosen one.
        HttpServer server(0, std::make_shared<TestRoutes>(), with_threads(threads));
        std::vector<int> clients;
        for (int i = 0; i < 4; ++i) {
            clients.push_back(connect_to(server.port()));
            send_text(clients.back(), "GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n");
        }
        std::thread runner([&server] { server.run(); });
        for (const int fd : clients) {
            const std::string reply = read_to_close(fd);
            EXPECT_EQ(status_line(reply), "HTTP/1.1 200 OK") << threads;
            EXPECT_TRUE(reply.ends_with("\r\n\r\nhello")) << reply;
        }
        // Must come before the join: run() goes on serving until it is stopped, and the join waits
        // for run() to return.
        server.stop();
        runner.join();
    }
}

// The kernel hands a connection to the server once its first bytes have come, or after about a
// second of silence: the idle deadline still counts from the connection, and a request that only
// begins after that second, and comes slowly, is served.
TEST(HttpServer, TheIdleDeadlineCountsFromTheConnectionNotItsAccept) {
    using Clock = std::chrono::steady_clock;
    for (const unsigned threads : {1u, 3u}) {
        ServerOptions options = with_threads(threads);
        // Has to be clearly longer than the second for which a silent connection is held back, so
        // that time is left after the accept. That leaves about 1.5 s for a client to finish its
        // request.
        options.idle_timeout = milliseconds(2500);
        RunningServer server(std::make_shared<TestRoutes>(), options);
        // Connects, waits for the server to take the silent connection, then sends `pieces` apart.
        const auto silent_then = [&](std::vector<std::string_view> pieces) {
            // A session closed at its deadline counts itself out just after its socket closes.
            for (const auto until = Clock::now() + std::chrono::seconds(20); server.open_sessions() != 0;) {
                // The lambda returns a value, so the ASSERT macros cannot be used in it; the
                // failure is recorded and the next line leaves the loop.
                if (Clock::now() > until) ADD_FAILURE() << "a session stays open";
                if (Clock::now() > until) break;
                std::this_thread::sleep_for(milliseconds(1));
            }
            const auto begin = Clock::now();
            const int fd = connect_to(server.port());
            // A non-zero count is taken as the accept of this connection. That holds only because
            // the loop above waited for earlier sessions to be gone.
            while (server.open_sessions() == 0 && Clock::now() - begin < std::chrono::seconds(20))
                std::this_thread::sleep_for(milliseconds(1));
            const auto accepted = Clock::now() - begin;
            // 800 ms leaves slack below the hold of about one second.
            EXPECT_GE(accepted, milliseconds(800)) << "taken before its first bytes, " << threads << " threads";
            for (const std::string_view piece : pieces) {
                send_text(fd, piece);
                // Three pieces take about 600 ms; after the first silent second the request is
                // whole at about 1.6 s, inside the 2.5 s deadline.
                std::this_thread::sleep_for(milliseconds(200));
            }
            const std::string reply = read_to_close(fd);
            // Hands back the reply, the time from connecting to the accept, and the time from
            // connecting to the close.
            return std::tuple{reply, accepted, Clock::now() - begin};
        };
        const auto [slow, slow_accepted, slow_took] = silent_then({"GET /hello HTTP/1.1\r\n", "Host: a\r\n", "\r\n"});
        EXPECT_EQ(status_line(slow), "HTTP/1.1 200 OK") << threads;
        EXPECT_TRUE(slow.ends_with("\r\n\r\nhello")) << slow;
        EXPECT_LT(slow_took - slow_accepted, options.idle_timeout);
        // The two requests that never become whole: one that sends nothing and one that stops in
        // the middle of the request line.
        for (const auto& pieces : {std::vector<std::string_view>{}, std::vector<std::string_view>{"GET /hel"}}) {
            const auto [reply, accepted, took] = silent_then(pieces);
            EXPECT_EQ(reply, "") << threads;
            // Closed 2.5 s after the connection, about 1.5 s after the accept; counted from the
            // accept it would be 2.5 s after it. Measured from the accept, so that a busy machine
            // that accepts late does not make it look counted from there.
            EXPECT_GE(took, milliseconds(2300)) << threads;
            // The bound of 2000 ms lies between the two possible results, about 1500 ms when
            // counted from the connection and 2500 ms when counted from the accept.
            EXPECT_LT(took - accepted, milliseconds(2000)) << threads;
        }
    }
}

// With several threads a handler that waits holds one thread, not the accepting.
TEST(HttpServer, AWaitingHandlerHoldsUpNoOtherConnection) {
    // The promise holds the handler until the test releases it. These objects are declared before
    // the server and so outlive it, which the handler needs because it captures them by reference.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Atomic because a server thread sets it while the test thread polls it.
    std::atomic<bool> waiting{false};
    auto routes = std::make_shared<TestRoutes>();
    routes->register_get_path("/wait", [&](const HttpRequest&, HttpResponse& res) {
        waiting = true;
        released.wait();
        res.body() = "done";
    });
    // Needs more than one thread: with a single one the waiting handler would block the requests
    // below until it is released.
    RunningServer server(routes, with_threads(3));
    // Runs in its own thread because the exchange does not return before the handler is released.
    std::thread waiter([&] { EXPECT_TRUE(raw_exchange(server.port(), "GET /wait HTTP/1.1\r\n\r\n").ends_with("done")); });
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !waiting && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(milliseconds(1));
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that was not joined, and
    // that ends the program.
    EXPECT_TRUE(waiting);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(raw_exchange(server.port(), "GET /hello HTTP/1.1\r\n\r\n").ends_with("hello"));
    // Must precede the join, since the waiter's reply is sent only after the release.
    release.set_value();
    waiter.join();
}

// The first server holds the port as long as it lives, so the second one cannot bind it. The error
// comes from the constructor, before run() could be called on a server without a port.
TEST(HttpServer, BindFailureSurfacesFromTheConstructor) {
    RunningServer first(std::make_shared<TestRoutes>());
    EXPECT_THROW(HttpServer(first.port(), std::make_shared<TestRoutes>(), velmar::test::loopback_options()),
                 boost::system::system_error);
}

TEST(HttpServer, StopBeforeRunAndDestroyWithOpenSessions) {
    HttpServer stopped(0, std::make_shared<TestRoutes>(), velmar::test::loopback_options());
    // The stop must be remembered: a run() that forgot it would serve on and block the test here.
    stopped.stop();
    stopped.run();  // returns at once

    // Held by pointer so that the test can choose the moment of destruction.
    auto running = std::make_unique<RunningServer>(std::make_shared<TestRoutes>());
    const auto begin = std::chrono::steady_clock::now();
    // The port is copied into the thread, because running is reset while the thread is still at
    // work.
    std::thread open_session([port = running->port()] { raw_exchange(port, "GET /hel", milliseconds(3000)); });
    // Gives the server time to take the connection and read the unfinished request, so that a
    // session is open when the server goes.
    std::this_thread::sleep_for(milliseconds(100));
    running.reset();  // closes the half-read session with the server
    open_session.join();
    // The idle timeout takes at least 800 ms in the test above, so a faster end shows that the
    // destruction closed the session and not the deadline.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(800));
}
