#pragma once
// Offers one audio-graph node a processing step per tick of its manager, with at most two steps
// waiting behind the running one.
#include "media/core/task_scheduler.hpp"

#include <memory>

namespace velmar::media {

template <class T, class Process, class Skip>
class IRemoveTaskScheduler final : public ITaskScheduler {
public:
    IRemoveTaskScheduler(TaskScheduler* scheduler, std::weak_ptr<T> target)
        : ITaskScheduler(scheduler), target_(std::move(target)), queue_(this, 50) {
        start();
    }
    // Every step already handed out or waiting runs before the node's scheduler goes.
    ~IRemoveTaskScheduler() override { stop_and_wait(); }

    void schedule_tasks() override {
        auto node = target_.lock();
        if (!node) {
            removable_ = true;
            return;
        }
        if (Skip{}(*node)) return;
        if (queue_.waiting() < 2) queue_.push([node] { Process{}(*node); });
    }

    bool removable() const { return removable_; }
    const TaskQueue& queue() const { return queue_; }

private:
    std::weak_ptr<T> target_;
    TaskQueue queue_;
    bool removable_ = false;
};

}  // namespace velmar::media
