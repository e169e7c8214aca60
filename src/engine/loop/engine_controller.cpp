#include "engine/loop/engine_controller.hpp"

#include "engine/core/logger.hpp"

#include <algorithm>
#include <thread>

namespace velmar::engine {

namespace {
constexpr std::chrono::nanoseconds max_sleep = std::chrono::hours(24 * 10);
}

EngineControllerImpl::EngineControllerImpl(std::shared_ptr<scene_::IObjQuery> query) : systems_(std::move(query)) {}

EngineControllerImpl::~EngineControllerImpl() {
    if (!stopped_.exchange(true)) logger()->info("Initiatintg Engine Controller Stop");
    if (task_.valid()) {
        // wait, not get: a loop that ended by an exception must not throw out of a destructor.
        task_.wait();
        task_ = {};
        logger()->info("Aysnc Engine Controller Task Destroyed");
    }
    logger()->info("Engine Controller Destroyed");
}

void EngineControllerImpl::plan_ticks() {
    // Each entry's name picks the first system of that name, so a repeated name updates the
    // first holder once per occurrence and the later ones never.
    tick_plan_.clear();
    for (auto& entry : systems_.entries()) {
        const std::string name = entry.second->name();
        for (auto& candidate : systems_.entries()) {
            if (candidate.second->name() == name) {
                tick_plan_.push_back(candidate.second.get());
                break;
            }
        }
    }
}

void EngineControllerImpl::run() {
    using clock = std::chrono::steady_clock;
    auto base = clock::now();
    if (stopped_.load()) return;
    plan_ticks();
    for (;;) {
        for (ISystem* system : tick_plan_) system->update();
        const auto deadline = base + tick_period;
        for (auto now = clock::now(); now < deadline; now = clock::now()) {
            std::this_thread::sleep_for(std::min<clock::duration>(deadline - now, max_sleep));
        }
        // Measured after the sleep: a late tick delays the schedule, nothing is made up.
        base = clock::now();
        if (stopped_.load()) return;
    }
}

bool EngineControllerImpl::start_async() {
    // A second launch would replace the future, whose destructor waits for a loop still running.
    if (task_.valid()) return false;
    task_ = std::async(std::launch::async, [this] { run(); });
    return true;
}

void EngineControllerImpl::stop() { stopped_.store(true); }

IEngineSystems& EngineControllerImpl::systems() { return systems_; }

}  // namespace velmar::engine
