#pragma once
// A one-shot hand-over from a worker thread to a widget that polls it every frame: the worker
// sets the value, the widget sees it ready and takes it. Copies share one state.
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace velmar::ui {

template <class T>
struct UIEventFuture {
    mutable std::mutex mutex;
    bool ready = false;
    bool waiting = true;  // the reader's: set at the start, cleared once the value is taken
    std::optional<T> value;
};

template <class T>
class UIEvent {
public:
    UIEvent() : state_(std::make_shared<UIEventFuture<T>>()) {}

    // Writer side, any thread: replaces a value stored earlier and marks the event ready.
    void set(T value) {
        std::lock_guard lock(state_->mutex);
        state_->value = std::move(value);
        state_->ready = true;
    }

    bool ready() const {
        std::lock_guard lock(state_->mutex);
        return state_->ready;
    }
    bool waiting() const {
        std::lock_guard lock(state_->mutex);
        return state_->waiting;
    }
    // The value once ready, handed out once.
    std::optional<T> take() {
        std::lock_guard lock(state_->mutex);
        if (!state_->ready) return std::nullopt;
        state_->ready = false;
        state_->waiting = false;
        return std::exchange(state_->value, std::nullopt);
    }

private:
    std::shared_ptr<UIEventFuture<T>> state_;
};

}  // namespace velmar::ui
