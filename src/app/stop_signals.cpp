#include "app/stop_signals.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/settings/log_setup.hpp"

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <semaphore>
#include <thread>

namespace velmar::vosk {

namespace {

std::atomic<int> noted_signal{0};
std::atomic<int> ending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
// Posted by the handler (sem_post may be called there); wakes the thread that ends the process.
sem_t end_now;

// The log is written out first, which a handler cannot do (flushing takes locks the interrupted
// code may hold); a flush stuck on such a lock is given up after a while.
void end_process() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    while (sem_wait(&end_now) != 0) {
    }
    auto flushed = std::make_shared<std::binary_semaphore>(0);
    std::thread([flushed] {
        utils::flush_logs();
        flushed->release();
    }).detach();
    flushed->try_acquire_for(std::chrono::seconds(2));
    const int signal = ending_signal.load();
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signal);
}

extern "C" void on_stop_signal(int signal) {
    int none = 0;
    if (noted_signal.compare_exchange_strong(none, signal)) return;
    // Asked again before the first request was taken up: the default action, now.
    int not_ending = 0;
    if (ending_signal.compare_exchange_strong(not_ending, signal)) sem_post(&end_now);
}

}  // namespace

void install_stop_signals() {
    static std::once_flag ender;
    std::call_once(ender, [] {
        sem_init(&end_now, 0, 0);
        std::thread(end_process).detach();
    });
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
