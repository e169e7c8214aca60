#include "engine/loop/input_poll_system.hpp"

#include "engine/loop/input_state.hpp"

#include <atomic>
#include <chrono>

namespace velmar::engine {

namespace {

// Written by the loop's thread; atomic because a loop started with start_async runs on its own.
std::atomic<double> last_poll_ms{0.0};
std::atomic<double> previous_poll_ms{0.0};

void push_poll_time() {
    const auto since_origin = std::chrono::steady_clock::now().time_since_epoch();
    const double now_ms = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_origin).count()) / 1'000'000.0;
    previous_poll_ms.store(last_poll_ms.load(std::memory_order_relaxed), std::memory_order_relaxed);
    last_poll_ms.store(now_ms, std::memory_order_relaxed);
}

}  // namespace

InputPollSystem::InputPollSystem(std::shared_ptr<scene_::IObjQuery> query) : ISystem(std::move(query)) {
    push_poll_time();
    input_state();
}

std::string InputPollSystem::name() { return "Input_Poll_System"; }

void InputPollSystem::update() {
    push_poll_time();
    input_state().refresh();
}

double time_delta_ms() {
    return last_poll_ms.load(std::memory_order_relaxed) - previous_poll_ms.load(std::memory_order_relaxed);
}

}  // namespace velmar::engine
