#pragma once
// Systems for loop tests: each appends its label to a shared journal when it is updated.
#include "engine/loop/input_poll_system.hpp"
#include "engine/loop/system.hpp"

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace velmar::test {

class Journal {
public:
    void add(std::string label) {
        std::lock_guard lock(mutex_);
        labels_.push_back(std::move(label));
    }
    std::vector<std::string> labels() const {
        std::lock_guard lock(mutex_);
        return labels_;
    }
    std::size_t count(const std::string& label) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& l : labels_) n += l == label;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> labels_;
};

// Named as asked; runs `on_update` (if any) after writing its label.
class RecordingSystem : public engine::ISystem {
public:
    RecordingSystem(Journal& journal, std::string name, std::string label, std::function<void()> on_update = {})
        : ISystem(nullptr), journal_(journal), name_(std::move(name)), label_(std::move(label)),
          on_update_(std::move(on_update)) {}

    std::string name() override { return name_; }
    void update() override {
        journal_.add(label_);
        if (on_update_) on_update_();
    }

private:
    Journal& journal_;
    std::string name_;
    std::string label_;
    std::function<void()> on_update_;
};

// The real input-poll system, journalled.
class RecordingPollSystem : public engine::InputPollSystem {
public:
    explicit RecordingPollSystem(Journal& journal) : InputPollSystem(nullptr), journal_(journal) {}
    void update() override {
        journal_.add("poll");
        InputPollSystem::update();
    }

private:
    Journal& journal_;
};

// A stand-in with the render system's name.
class FakeRenderSystem : public RecordingSystem {
public:
    FakeRenderSystem(Journal& journal, std::function<void()> on_update = {})
        : RecordingSystem(journal, "Render_System", "render", std::move(on_update)) {}
};

}  // namespace velmar::test
