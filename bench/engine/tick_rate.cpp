// The engine loop's tick rate and period jitter with the input-poll system registered, beside an
// anchor: the same loop (tick, sleep to 15 ms after the last tick's end, take the time again) with
// an empty tick, in interleaved rounds. The loop waits a full period after each tick, so neither
// reaches 1000 / 15 ticks per second. Goal: the subject's rate at least 0.98 of the anchor's.
// Usage: bench_engine_tick_rate [seconds]   (default 6, split into 6 rounds per side)
#include "engine/loop/engine_controller.hpp"
#include "engine/loop/input_poll_system.hpp"
#include "engine/core/logger.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;
using Stamps = std::vector<clock_type::time_point>;

// Stamps every tick into a buffer reserved up front, so measuring allocates nothing per tick.
class StampSystem final : public velmar::engine::ISystem {
public:
    explicit StampSystem(Stamps& stamps) : ISystem(nullptr), stamps_(stamps) {}
    std::string name() override { return "Stamp"; }
    void update() override {
        if (stamps_.size() < stamps_.capacity()) stamps_.push_back(clock_type::now());
    }

private:
    Stamps& stamps_;
};

void subject_round(double seconds, Stamps& stamps) {
    velmar::engine::EngineControllerImpl controller(nullptr);
    controller.systems().add(typeid(velmar::engine::InputPollSystem),
                             std::make_unique<velmar::engine::InputPollSystem>(nullptr));
    controller.systems().add(typeid(StampSystem), std::make_unique<StampSystem>(stamps));
    controller.start_async();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    controller.stop();
}

// The engine loop's schedule with nothing in the tick but the stamp.
void anchor_round(double seconds, Stamps& stamps) {
    std::atomic<bool> stopped{false};
    std::thread loop([&] {
        auto base = clock_type::now();
        for (;;) {
            if (stamps.size() < stamps.capacity()) stamps.push_back(clock_type::now());
            const auto deadline = base + velmar::engine::EngineControllerImpl::tick_period;
            for (auto now = clock_type::now(); now < deadline; now = clock_type::now())
                std::this_thread::sleep_for(deadline - now);
            base = clock_type::now();
            if (stopped.load()) return;
        }
    });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stopped.store(true);
    loop.join();
}

struct Figures {
    std::size_t ticks = 0;
    double span_s = 0.0;
    std::vector<double> periods_ms;
    double rate() const { return span_s > 0.0 ? static_cast<double>(periods_ms.size()) / span_s : 0.0; }
};

void add_round(const Stamps& stamps, Figures& f) {
    f.ticks += stamps.size();
    if (stamps.size() < 2) return;
    f.span_s += std::chrono::duration<double>(stamps.back() - stamps.front()).count();
    for (std::size_t i = 1; i < stamps.size(); ++i)
        f.periods_ms.push_back(std::chrono::duration<double, std::milli>(stamps[i] - stamps[i - 1]).count());
}

void print(const char* name, Figures& f) {
    std::sort(f.periods_ms.begin(), f.periods_ms.end());
    const auto pct = [&](double q) { return f.periods_ms[static_cast<std::size_t>(q * double(f.periods_ms.size() - 1))]; };
    double sum = 0.0;
    for (double p : f.periods_ms) sum += p;
    fmt::print("{:<8} {} ticks, {:.2f} ticks/s; period mean {:.3f} ms, min/p50/p99/max {:.3f} / {:.3f} / {:.3f} / {:.3f} ms\n",
               name, f.ticks, f.rate(), sum / double(f.periods_ms.size()), f.periods_ms.front(), pct(0.5), pct(0.99),
               f.periods_ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(0.6, std::atof(argv[1])) : 6.0;
    velmar::engine::logger()->set_level(spdlog::level::warn);
    constexpr int rounds = 6;
    const double round_s = seconds / rounds;
    Figures subject, anchor;
    Stamps stamps;
    stamps.reserve(static_cast<std::size_t>(round_s * 1000.0) + 16);
    for (int r = 0; r < rounds; ++r) {
        // Alternate which side goes first.
        for (int side = 0; side < 2; ++side) {
            stamps.clear();
            const bool run_subject = (side == 0) == (r % 2 == 0);
            if (run_subject) subject_round(round_s, stamps);
            else anchor_round(round_s, stamps);
            add_round(stamps, run_subject ? subject : anchor);
        }
    }
    if (subject.periods_ms.size() < 2 || anchor.periods_ms.size() < 2) {
        fmt::print(stderr, "FAIL: too few ticks: {} and {}\n", subject.ticks, anchor.ticks);
        return 1;
    }
    print("subject", subject);
    print("anchor", anchor);
    fmt::print("engine loop, {} interleaved rounds of {:.1f} s: subject {:.2f} ticks/s, anchor (empty tick) {:.2f} ticks/s, "
               "ratio {:.3f} (goal: at least 0.98)\n",
               rounds, round_s, subject.rate(), anchor.rate(), subject.rate() / anchor.rate());
    // A loop that does not wait its period between ticks is wrong, however fast.
    const double shortest = subject.periods_ms.front();
    const double period_ms = std::chrono::duration<double, std::milli>(velmar::engine::EngineControllerImpl::tick_period).count();
    if (shortest < period_ms - 0.5) {
        fmt::print(stderr, "FAIL: a tick period of {:.3f} ms, under the loop's {:.1f} ms\n", shortest, period_ms);
        return 1;
    }
    return 0;
}
