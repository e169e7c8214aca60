#include "engine/components/action_component.hpp"

#include <algorithm>

namespace velmar::engine {

ActionComponent::ActionComponent()
    : start_callbacks{[](const std::shared_ptr<ActionTask>& task) { task->on_start(); }},
      reset_callbacks{[](const std::shared_ptr<ActionTask>& task) { task->on_reset(); }},
      finish_callbacks{[](const std::shared_ptr<ActionTask>& task) { task->on_finish(); }} {}

std::shared_ptr<IComponent> ActionComponent::clone() {
    return std::make_shared<ActionComponent>(*this);
}

void ActionComponent::add_task(std::shared_ptr<ActionTask> task, double start_ms, double duration_ms) {
    end_time_ = std::max(end_time_, start_ms + duration_ms);
    auto after = std::upper_bound(scheduled_.begin(), scheduled_.end(), start_ms,
                                  [](double start, const ScheduledAction& entry) { return start < entry.start; });
    scheduled_.insert(after, ScheduledAction{duration_ms, start_ms, std::move(task)});
}

}  // namespace velmar::engine
