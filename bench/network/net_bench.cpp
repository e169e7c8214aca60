// HTTP benchmarks on 127.0.0.1.
//   bench_network serve SECONDS   serves GET /ping for at most SECONDS, printing "PORT n" first
//                                 (wrk_server.sh drives it with wrk)
//   bench_network latency COUNT   times COUNT GET /ping from a raw-socket client, one connection per
//                                 request, against an in-process server and against nginx answering
//                                 the same "pong", in interleaved rounds
#include "nginx_anchor.hpp"

#include "network/http_server.hpp"
#include "network/net_logger.hpp"
#include "network/path_route_handler.hpp"

#include <spdlog/sinks/null_sink.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace velmar::network;
using Clock = std::chrono::steady_clock;

namespace {

// The route, the nginx configuration and is_pong all use this one text, so both servers are held
// to the same answer.
constexpr std::string_view kPong = "pong";

std::shared_ptr<IHttpRequestHandler> ping_routes() {
    auto routes = std::make_shared<HttpPathRouteHandler>();
    routes->register_get_path("/ping", [](const HttpRequest&, HttpResponse& res) {
        res.set(boost::beast::http::field::content_type, "text/plain");
        res.body() = std::string(kPong);
    });
    return routes;
}

ServerOptions loopback() {
    ServerOptions options;
    options.address = "127.0.0.1";
    return options;
}

int serve(int seconds) {
    // Port 0 lets the system choose a free port, and server.port() tells which one it was.
    HttpServer server(0, ping_routes(), loopback());
    std::printf("PORT %u\n", static_cast<unsigned>(server.port()));
    // stdout is buffered when it goes to a pipe, and run() then blocks; without the flush a
    // driving script would wait for the port line.
    std::fflush(stdout);
    std::thread stopper([&server, seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        server.stop();
    });
    server.run();
    // The thread uses server by reference and a joinable std::thread may not be destroyed, so it
    // is joined before either goes out of scope.
    stopper.join();
    return 0;
}

// One request on a new connection, read until the server closes; the reply, or "" on a failure.
std::string exchange(std::uint16_t port, std::string& reply) {
    reply.clear();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return reply;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connection: close asks the server to end the connection after its reply. The receive loop
    // depends on that, since it reads to the end of the stream and never looks at a length.
    static constexpr std::string_view request = "GET /ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the bench. A failed connect or a short send skips the reading and leaves reply
    // empty.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return reply;
}

// A right answer: status 200 and exactly the body "pong".
bool is_pong(const std::string& reply) {
    const auto end = reply.find("\r\n\r\n");
    // The npos test must come before substr, because npos + 4 wraps round to 3. The 4 skips the
    // blank line itself, and a single extra byte after the body makes the reply wrong.
    return reply.starts_with("HTTP/1.1 200 ") && end != std::string::npos && reply.substr(end + 4) == kPong;
}

struct Side {
    const char* name;
    std::uint16_t port;
    std::vector<double> micros;
    int wrong = 0;
    std::string first_wrong;
};

void measure(Side& side, int count, std::string& reply) {
    for (int i = 0; i < count; ++i) {
        const auto begin = Clock::now();
        exchange(side.port, reply);
        // The time spans socket creation to close; checking the reply falls outside it. Failed
        // exchanges are recorded too.
        side.micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        // The post-increment keeps only the first wrong reply, cut to 200 characters; it is empty
        // when the connection itself failed.
        if (!is_pong(reply) && side.wrong++ == 0) side.first_wrong = reply.substr(0, 200);
    }
}

// The 0.0 makes the sum a double; an integer 0 would truncate at every step. The vector must not
// be empty.
double mean_of(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size()); }

void print_side(Side& side) {
    std::sort(side.micros.begin(), side.micros.end());
    // Needs the sorted order and rounds the index down: with 2000 samples, p99 is 0.99 x 1999 =
    // 1979.01, so element 1979.
    const auto at = [&](double q) { return side.micros[static_cast<std::size_t>(q * double(side.micros.size() - 1))]; };
    std::printf("%-8s %zu requests: latency us mean %.1f  p50 %.1f  p90 %.1f  p99 %.1f  max %.1f\n", side.name,
                side.micros.size(), mean_of(side.micros), at(0.5), at(0.9), at(0.99), side.micros.back());
}

int latency(int count) {
    // Built before the runner thread exists: if nginx cannot start, the exception leaves no
    // joinable thread behind, whose destructor would terminate the program.
    velmar::bench::NginxAnchor nginx(kPong);
    HttpServer server(0, ping_routes(), loopback());
    std::thread runner([&server] { server.run(); });
    Side subject{"server", server.port(), {}};
    Side anchor{"nginx", nginx.port(), {}};
    subject.micros.reserve(static_cast<std::size_t>(count));
    anchor.micros.reserve(static_cast<std::size_t>(count));
    std::string reply;
    reply.reserve(1024);
    measure(subject, 50, reply);  // warm-up, not counted
    measure(anchor, 50, reply);
    // Only the timings are dropped. A wrong reply during the warm-up stays counted and still fails
    // the run.
    subject.micros.clear();
    anchor.micros.clear();
    constexpr int kRounds = 10;
    // The division drops the remainder: a count of 2005 gives 200 per round and 2000 timed
    // requests for each side.
    const int per_round = std::max(1, count / kRounds);
    for (int r = 0; r < kRounds; ++r) {
        // Alternate which side goes first, so that neither always follows the other.
        Side& first = r % 2 == 0 ? subject : anchor;
        Side& second = r % 2 == 0 ? anchor : subject;
        measure(first, per_round, reply);
        measure(second, per_round, reply);
    }
    // stop() lets run() return on the other thread; joining first would wait for ever.
    server.stop();
    runner.join();

    print_side(subject);
    print_side(anchor);
    const double ratio = mean_of(subject.micros) / mean_of(anchor.micros);
    std::printf("raw-socket GET /ping, one connection per request, %d interleaved rounds: subject (server) %.1f us, "
                "anchor (nginx) %.1f us, ratio %.2f (goal: at most 1.0)\n",
                kRounds, mean_of(subject.micros), mean_of(anchor.micros), ratio);
    for (const Side* side : {&subject, &anchor}) {
        if (side->wrong == 0) continue;
        std::fprintf(stderr, "FAIL: %s gave %d wrong replies, first: %s\n", side->name, side->wrong,
                     side->first_wrong.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Per-request log lines would measure the console, not the server.
    setup_net_logger({std::make_shared<spdlog::sinks::null_sink_mt>()})->set_level(spdlog::level::warn);
    const std::string mode = argc > 1 ? argv[1] : "latency";
    // atoi gives 0 for text that is no number, so a missing, malformed or negative value takes the
    // default of 10 seconds or 2000 requests. Others are clamped: "latency 5" runs 10, "serve 600"
    // runs 120 seconds.
    const int n = argc > 2 ? std::atoi(argv[2]) : 0;
    try {
        if (mode == "serve") return serve(std::clamp(n > 0 ? n : 10, 1, 120));
        if (mode == "latency") return latency(std::clamp(n > 0 ? n : 2000, 10, 100000));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "FAIL: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: %s serve SECONDS | latency COUNT\n", argv[0]);
    return 2;
}
