#pragma once
// The engine controller: owns the system registry and runs the fixed-period engine loop.
#include "engine/loop/engine_systems.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace velmar::engine {

class IEngineController {
public:
    virtual ~IEngineController() = default;
    // Runs the loop on the calling thread until stopped.
    virtual void run() = 0;
    // Runs the loop on a thread of its own.
    virtual bool start_async() = 0;
    // Asks the loop to end after the tick and sleep in progress; callable from any thread.
    virtual void stop() = 0;
    virtual IEngineSystems& systems() = 0;
};

class EngineControllerImpl final : public IEngineController {
public:
    static constexpr std::chrono::nanoseconds tick_period{15'000'000};

    explicit EngineControllerImpl(std::shared_ptr<scene_::IObjQuery> query);
    ~EngineControllerImpl() override;
    EngineControllerImpl(const EngineControllerImpl&) = delete;
    EngineControllerImpl& operator=(const EngineControllerImpl&) = delete;

    void run() override;
    // False, and nothing started, when a background loop was started before.
    bool start_async() override;
    void stop() override;
    IEngineSystems& systems() override;

private:
    void plan_ticks();

    EngineSystemsImpl systems_;
    std::future<void> task_;
    // Never reset: a controller's loop runs at most once.
    std::atomic<bool> stopped_{false};
    // The system each tick updates, per registry entry; systems are registered before the loop
    // starts, so this is resolved once instead of asking every system's name on every tick.
    std::vector<ISystem*> tick_plan_;
};

}  // namespace velmar::engine
