#pragma once
// Named jobs, each started at once on its own thread; the manager keeps every job's status.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::vosk {

class BackgroundTaskManager {
public:
    class IStatus {
    public:
        virtual ~IStatus() = default;
        virtual std::string name() const = 0;
        // Non-blocking: true once the job has returned or thrown.
        virtual bool ready() = 0;
        // Blocks for the job and rethrows what it threw. The result is consumed: a later
        // ready() or wait() throws std::future_error.
        virtual void wait() = 0;
    };

    BackgroundTaskManager();
    // Waits for every job that is still running.
    ~BackgroundTaskManager();
    BackgroundTaskManager(const BackgroundTaskManager&) = delete;
    BackgroundTaskManager& operator=(const BackgroundTaskManager&) = delete;

    // Call from one thread (the main thread): the list is not locked.
    std::shared_ptr<IStatus> add_task(std::string_view name, std::function<void()> job);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace velmar::vosk
