#include "app/stop_signals.hpp"

#include "utils/app_logger.hpp"

#include <atomic>
#include <csignal>

namespace velmar::vosk {

namespace {

std::atomic<int> noted_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void on_stop_signal(int signal) {
    int none = 0;
    if (noted_signal.compare_exchange_strong(none, signal)) return;
    // Asked again before the first request was taken up: the default action, now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void install_stop_signals() {
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT}) sigaction(signal, &action, nullptr);
}

int pending_stop_signal() { return noted_signal.load(); }

void clear_stop_signal() { noted_signal.store(0); }

StopSignalSystem::StopSignalSystem(std::shared_ptr<engine::scene_::IObjQuery> query, std::function<void()> close)
    : ISystem(std::move(query)), close_(std::move(close)) {}

std::string StopSignalSystem::name() { return "StopSignalSystem"; }

void StopSignalSystem::update() {
    if (closed_) return;
    const int signal = pending_stop_signal();
    if (signal == 0) return;
    closed_ = true;
    utils::app_logger()->info("Signal {} Received", signal);
    close_();
}

}  // namespace velmar::vosk
