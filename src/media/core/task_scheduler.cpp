/*
 * Runs media work in three layers: a thread pool with timers, owners that count the tasks they
 * post, and serial queues that give their owner one task at a time. A pushed task waits in its
 * queue, is counted by post_task and runs on the pool; when done, it hands on the next task before
 * it is itself uncounted. An owner waiting for zero therefore drains its queues too. Owners and
 * queues must outlive their tasks, because the posted lambdas hold plain pointers to them.
 */
#include "media/core/task_scheduler.hpp"

#include "media/core/media_logger.hpp"

#include <boost/asio/post.hpp>

#include <chrono>

namespace velmar::media {

std::int64_t TaskScheduler::now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TaskScheduler::TaskScheduler(std::size_t threads) : pool_(threads == 0 ? 1 : threads) {}

TaskScheduler::~TaskScheduler() {
    // The flag goes up before the timers are cancelled: a periodic task that ends after the cancel
    // sees it under mutex_ and does not re-arm. Otherwise join would wait for a timer that nothing
    // cancels.
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        for (auto& wrap : periodic_) wrap->timer.cancel();
    }
    pool_.join();
}

void TaskScheduler::post(std::function<void()> task) { boost::asio::post(pool_, std::move(task)); }

void TaskScheduler::schedule_periodic(std::function<void()> task, std::int64_t period_ns) {
    auto wrap = std::make_shared<TaskWrap>(pool_);
    wrap->task = std::move(task);
    wrap->periodic = true;
    wrap->period = period_ns;
    // The first run comes one period from now: with a period of 10 and a task that takes 3, runs
    // start at 10, 23 and 36.
    wrap->next_due = now_ns() + period_ns;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    periodic_.push_back(wrap);
    arm(wrap);
}

// Under mutex_. The next run is timed from the end of the last, so runs never overlap or catch up.
void TaskScheduler::arm(const std::shared_ptr<TaskWrap>& wrap) {
    wrap->timer.expires_at(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(wrap->next_due)));
    wrap->timer.async_wait([this, wrap](const boost::system::error_code& ec) {
        if (ec || stopping_) return;
        try {
            // Runs outside mutex_, so the task may itself call schedule_periodic.
            wrap->task();
        } catch (const std::exception& e) {
            media_logger()->error("Periodic Task Failed {}", e.what());
        }
        if (!wrap->periodic) return;
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        wrap->next_due = now_ns() + wrap->period;
        arm(wrap);
    });
}

ITaskScheduler::ITaskScheduler(TaskScheduler* scheduler) : scheduler_(scheduler) {}

ITaskScheduler::~ITaskScheduler() { stop_and_wait(); }

void ITaskScheduler::post_task(std::function<void()>&& task) {
    ++pending_;
    scheduler_->post([this, task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            media_logger()->error("Media Task Failed {}", e.what());
        }
        // Counting down and notifying under mutex_ keeps stop_and_wait from missing the wake-up,
        // and from returning to a destructor before notify_one is done.
        std::lock_guard lock(mutex_);
        if (--pending_ == 0) drained_.notify_one();
    });
}

void ITaskScheduler::stop_and_wait() {
    stopped_ = 1;
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return pending_.load() == 0; });
}

TaskQueue::TaskQueue(ITaskScheduler* owner, std::uint64_t max_size) : owner_(owner), max_size_(max_size) {}

bool TaskQueue::push(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // Owners begin stopped, so a push before start() is refused as well.
    if (owner_->stopped()) return false;
    // The running task has already left tasks_: with max_size 2, one runs, two wait and the fourth
    // push is refused. 0 means no limit.
    if (max_size_ != 0 && tasks_.size() >= max_size_) return false;
    tasks_.push_back(std::move(task));
    if (!busy_) schedule_task();
    return true;
}

std::size_t TaskQueue::waiting() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

// Under mutex_ (recursive: a finishing task re-enters here).
void TaskQueue::schedule_task() {
    if (tasks_.empty()) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
    owner_->post_task([this, task = std::move(task)] {
        try {
            task();
        } catch (const std::exception& e) {
            media_logger()->error("Media Task Failed {}", e.what());
        }
        // Clearing the flag and handing on the next task in one step keeps a concurrent push
        // from starting a second task beside it.
        std::lock_guard lock(mutex_);
        busy_ = false;
        schedule_task();
    });
}

}  // namespace velmar::media
