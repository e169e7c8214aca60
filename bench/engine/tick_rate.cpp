// Measures the engine loop's tick rate and period jitter with the input-poll system registered.
// Usage: bench_engine_tick_rate [seconds]   (default 5)
#include "engine/loop/engine_controller.hpp"
#include "engine/loop/input_poll_system.hpp"
#include "engine/core/logger.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// Stamps every tick into a buffer reserved up front, so measuring allocates nothing per tick.
class StampSystem final : public velmar::engine::ISystem {
public:
    explicit StampSystem(std::vector<clock_type::time_point>& stamps) : ISystem(nullptr), stamps_(stamps) {}
    std::string name() override { return "Stamp"; }
    void update() override {
        if (stamps_.size() < stamps_.capacity()) stamps_.push_back(clock_type::now());
    }

private:
    std::vector<clock_type::time_point>& stamps_;
};

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.1, std::atof(argv[1])) : 5.0;
    velmar::engine::logger()->set_level(spdlog::level::warn);

    std::vector<clock_type::time_point> stamps;
    stamps.reserve(static_cast<std::size_t>(seconds * 1000.0) + 16);
    {
        velmar::engine::EngineControllerImpl controller(nullptr);
        controller.systems().add(typeid(velmar::engine::InputPollSystem),
                                 std::make_unique<velmar::engine::InputPollSystem>(nullptr));
        controller.systems().add(typeid(StampSystem), std::make_unique<StampSystem>(stamps));
        controller.start_async();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        controller.stop();
    }
    if (stamps.size() < 2) {
        fmt::print("too few ticks: {}\n", stamps.size());
        return 1;
    }

    std::vector<double> periods_ms;
    for (std::size_t i = 1; i < stamps.size(); ++i) {
        periods_ms.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
    }
    const double span_s = std::chrono::duration<double>(stamps.back() - stamps.front()).count();
    std::vector<double> sorted = periods_ms;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double p : periods_ms) sum += p;
    const auto pct = [&](double q) { return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]; };

    fmt::print("engine loop over {:.1f} s: {} ticks\n", seconds, stamps.size());
    fmt::print("tick rate       {:.2f} ticks/s (ideal 66.67)\n", static_cast<double>(periods_ms.size()) / span_s);
    fmt::print("period mean     {:.3f} ms\n", sum / static_cast<double>(periods_ms.size()));
    fmt::print("period min/p50/p99/max  {:.3f} / {:.3f} / {:.3f} / {:.3f} ms\n", sorted.front(), pct(0.5), pct(0.99),
               sorted.back());
    return 0;
}
