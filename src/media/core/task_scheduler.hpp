#pragma once
// The media worker pool: one-shot handlers and periodic tasks. Periodic tasks wait on timers of
// the pool, so no thread spins or sleeps while nothing is due.
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <deque>
#include <vector>

namespace velmar::media {

class TaskScheduler {
public:
    struct TaskWrap {
        explicit TaskWrap(boost::asio::thread_pool& pool) : timer(pool) {}
        std::function<void()> task;
        std::atomic<bool> periodic{false};
        std::int64_t next_due = 0;
        std::int64_t period = 0;
        boost::asio::steady_timer timer;
    };

    explicit TaskScheduler(std::size_t threads);
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs `task` on the pool, never on the calling thread.
    void post(std::function<void()> task);
    // Runs `task` every `period_ns`, measured from the end of one run to the start of the next.
    void schedule_periodic(std::function<void()> task, std::int64_t period_ns);

    static std::int64_t now_ns();

private:
    void arm(const std::shared_ptr<TaskWrap>& wrap);

    boost::asio::thread_pool pool_;
    std::atomic<bool> stopping_{false};
    std::vector<std::shared_ptr<TaskWrap>> periodic_;
    std::mutex mutex_;
};

// The base of everything that posts media tasks and must wait for them before it goes.
class ITaskScheduler {
public:
    explicit ITaskScheduler(TaskScheduler* scheduler);
    virtual ~ITaskScheduler();
    virtual void schedule_tasks() = 0;

    bool stopped() const { return stopped_.load() != 0; }
    TaskScheduler* scheduler() const { return scheduler_; }
    std::int64_t pending() const { return pending_.load(); }

    void post_task(std::function<void()>&& task);

protected:
    // Constructors of derived classes call this when they are ready; destructors call `stop`
    // first thing, so no task of theirs runs on a half-destroyed object.
    void start() { stopped_ = 0; }
    void stop_and_wait();

private:
    TaskScheduler* scheduler_;
    std::atomic<std::int64_t> pending_{0};
    std::mutex mutex_;
    std::condition_variable drained_;
    std::atomic<std::int32_t> stopped_{1};
};

// A serial queue over an owner's tasks: at most one runs at a time, in push order.
class TaskQueue {
public:
    TaskQueue(ITaskScheduler* owner, std::uint64_t max_size = 0);

    // False when the owner is stopping or `max_size` tasks already wait.
    bool push(std::function<void()> task);
    std::size_t waiting() const;
    bool busy() const { return busy_.load(); }

private:
    void schedule_task();

    ITaskScheduler* owner_;
    std::deque<std::function<void()>> tasks_;
    mutable std::recursive_mutex mutex_;
    std::atomic<bool> busy_{false};
    std::uint64_t max_size_;
};

}  // namespace velmar::media
