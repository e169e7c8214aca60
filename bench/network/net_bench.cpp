// HTTP benchmarks on 127.0.0.1.
//   bench_network serve SECONDS   serves GET /ping for at most SECONDS, printing "PORT n" first
//                                 (wrk_server.sh drives it with wrk)
//   bench_network latency COUNT   times COUNT client GETs against an in-process server
#include "network/http_client.hpp"
#include "network/http_server.hpp"
#include "network/net_logger.hpp"
#include "network/network_context.hpp"
#include "network/path_route_handler.hpp"

#include <spdlog/sinks/null_sink.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

using namespace velmar::network;
using Clock = std::chrono::steady_clock;

namespace {

std::shared_ptr<IHttpRequestHandler> ping_routes() {
    auto routes = std::make_shared<HttpPathRouteHandler>();
    routes->register_get_path("/ping", [](const HttpRequest&, HttpResponse& res) {
        res.set(boost::beast::http::field::content_type, "text/plain");
        res.body() = "pong";
    });
    return routes;
}

ServerOptions loopback() {
    ServerOptions options;
    options.address = "127.0.0.1";
    return options;
}

int serve(int seconds) {
    HttpServer server(0, ping_routes(), loopback());
    std::printf("PORT %u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    std::thread stopper([&server, seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        server.stop();
    });
    server.run();
    stopper.join();
    return 0;
}

int latency(int count) {
    HttpServer server(0, ping_routes(), loopback());
    std::thread runner([&server] { server.run(); });
    int failures = 0;
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(count));
    {
        client::NetworkContext context;
        auto c = client::create_http_client(context, "127.0.0.1", std::to_string(server.port()), false, 11, std::nullopt);
        if (!c) {
            server.stop();
            runner.join();
            std::fprintf(stderr, "no client\n");
            return 1;
        }
        for (int i = 0; i < 50; ++i) c->get("/ping");  // warm-up
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < count && Clock::now() < deadline; ++i) {
            const auto begin = Clock::now();
            if (c->get("/ping") != "pong") ++failures;
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
        }
    }
    server.stop();
    runner.join();
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    const double mean = std::accumulate(micros.begin(), micros.end(), 0.0) / static_cast<double>(micros.size());
    std::printf("client GET /ping, new connection per request: %zu requests, %d failed\n", micros.size(), failures);
    std::printf("latency us: mean %.1f  p50 %.1f  p90 %.1f  p99 %.1f  max %.1f  (%.0f requests/s)\n", mean, at(0.5),
                at(0.9), at(0.99), micros.back(), 1e6 / mean);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Per-request log lines would measure the console, not the server.
    setup_net_logger({std::make_shared<spdlog::sinks::null_sink_mt>()})->set_level(spdlog::level::warn);
    const std::string mode = argc > 1 ? argv[1] : "latency";
    const int n = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "serve") return serve(std::clamp(n > 0 ? n : 10, 1, 120));
    if (mode == "latency") return latency(std::clamp(n > 0 ? n : 2000, 1, 100000));
    std::fprintf(stderr, "usage: %s serve SECONDS | latency COUNT\n", argv[0]);
    return 2;
}
