#pragma once
// An object's action tasks on a time line with a total duration and a playback speed.
#include "engine/components/action_task.hpp"
#include "engine/core/component.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmar::engine {

struct ScheduledAction {
    double duration = 0.0;  // milliseconds
    double start = 0.0;     // milliseconds
    std::shared_ptr<ActionTask> task;
};

class ActionComponent final : public IComponent, public CompServiceHandle {
public:
    using TaskCallback = std::function<void(const std::shared_ptr<ActionTask>&)>;

    // Each callback list starts with the one that calls the matching task operation.
    ActionComponent();

    // Copies the lists (the tasks stay shared), the numbers, the name and the owner lookup.
    std::shared_ptr<IComponent> clone() override;

    // Kept ordered by start; equal starts keep the order in which they were added.
    void add_task(std::shared_ptr<ActionTask> task, double start_ms, double duration_ms);
    void set_speed(double speed) { speed_ = speed; }
    double set_duration(double duration_ms) { return duration_ = duration_ms; }

    const std::vector<ScheduledAction>& scheduled() const { return scheduled_; }
    // The latest start + duration of the scheduled tasks.
    double end_time() const { return end_time_; }
    double duration() const { return duration_; }
    double speed() const { return speed_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    std::vector<TaskCallback> start_callbacks;
    std::vector<TaskCallback> reset_callbacks;
    std::vector<TaskCallback> finish_callbacks;

private:
    std::vector<ScheduledAction> scheduled_;
    double end_time_ = 0.0;
    double duration_ = 0.0;
    double speed_ = 1.0;
    std::string name_;
};

}  // namespace velmar::engine
