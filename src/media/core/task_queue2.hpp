#pragma once
// A serial queue of tasks on the media pool that counts its own tasks, so its owner can wait for
// them and bound how many it keeps in flight.
#include "media/core/task_scheduler.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace velmar::media {

class TaskQueue2 {
public:
    TaskQueue2(TaskScheduler* scheduler, std::uint32_t max_queued);
    // Queued tasks are dropped unrun; owners wait_idle first.
    ~TaskQueue2() = default;

    // False (the task dropped) when max_queued tasks already wait.
    bool post(std::function<void()> task);
    void wait_idle();
    std::int64_t pending_count() const { return pending_.load(); }

private:
    void schedule_task();

    TaskScheduler* scheduler_;
    std::deque<std::function<void()>> tasks_;
    std::atomic<std::int64_t> pending_{0};
    std::mutex idle_mutex_;
    std::condition_variable idle_cv_;
    std::recursive_mutex queue_mutex_;
    std::atomic<bool> busy_{false};
    std::uint32_t max_queued_;
};

}  // namespace velmar::media
