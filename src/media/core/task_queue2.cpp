#include "media/core/task_queue2.hpp"

#include "media/core/media_logger.hpp"

namespace velmar::media {

TaskQueue2::TaskQueue2(TaskScheduler* scheduler, std::uint32_t max_queued)
    : scheduler_(scheduler), max_queued_(max_queued) {}

bool TaskQueue2::post(std::function<void()> task) {
    std::lock_guard lock(queue_mutex_);
    if (max_queued_ != 0 && tasks_.size() >= max_queued_) return false;
    ++pending_;
    tasks_.push_back(std::move(task));
    if (!busy_) schedule_task();
    return true;
}

// Under queue_mutex_.
void TaskQueue2::schedule_task() {
    if (tasks_.empty()) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    scheduler_->post([this, task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            media_logger()->error("Media Task Failed {}", e.what());
        }
        {
            // Clearing the flag and starting the next task in one step: a concurrent post cannot
            // start a second task beside it.
            std::lock_guard lock(queue_mutex_);
            busy_ = false;
            schedule_task();
        }
        // Last: once the count reaches 0 the owner may go, so nothing of this queue is touched after.
        std::lock_guard lock(idle_mutex_);
        if (--pending_ == 0) idle_cv_.notify_all();
    });
}

void TaskQueue2::wait_idle() {
    std::unique_lock lock(idle_mutex_);
    idle_cv_.wait(lock, [this] { return pending_.load() == 0; });
}

}  // namespace velmar::media
