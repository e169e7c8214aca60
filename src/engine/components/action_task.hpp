#pragma once
// One piece of timed behaviour of a game object, such as a node's animation track.
#include <string>
#include <utility>

namespace velmar::engine {

class ActionTask {
public:
    ActionTask() = default;
    virtual ~ActionTask() = default;

    virtual void on_start() = 0;
    // Puts the object back at the start of the behaviour.
    virtual void on_reset() = 0;
    virtual void on_finish() = 0;
    // Applies the behaviour at `time_ms` milliseconds into the task.
    virtual void step(double time_ms) = 0;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

}  // namespace velmar::engine
