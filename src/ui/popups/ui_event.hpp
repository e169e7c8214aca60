#pragma once
// Hands a value from a worker or a native dialog's thread to the UI thread, which polls it every
// frame. The completion holds the slot, not the popup, so a choice that arrives after its popup
// closed is simply dropped. Copies share one slot.
#include "app/backend/file_select.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velmar::ui {

template <class T>
class UIEvent {
public:
    // The completion's end: any thread.
    void deliver(T value) {
        std::lock_guard lock(slot_->mutex);
        slot_->pending = std::move(value);
    }
    // The UI thread's end, once per frame: the latest choice since the last take.
    std::optional<T> take() {
        std::lock_guard lock(slot_->mutex);
        if (slot_->pending) slot_->waiting = false;
        return std::exchange(slot_->pending, std::nullopt);
    }
    // Whether a value waits to be taken.
    bool ready() const {
        std::lock_guard lock(slot_->mutex);
        return slot_->pending.has_value();
    }
    // True until the first value has been taken.
    bool waiting() const {
        std::lock_guard lock(slot_->mutex);
        return slot_->waiting;
    }
    // A handle for a completion to capture by value.
    UIEvent share() const { return *this; }

private:
    struct UIEventFuture {
        std::mutex mutex;
        std::optional<T> pending;
        bool waiting = true;
    };
    std::shared_ptr<UIEventFuture> slot_ = std::make_shared<UIEventFuture>();
};

// A dialog completion that hands the chosen path to `choice` when the user confirmed one.
inline auto deliver_path(const UIEvent<std::string>& choice) {
    return [choice = choice.share()](vosk::ui::FileRetInfo&& result) mutable {
        if (result.ok) choice.deliver(std::move(result.path));
    };
}

}  // namespace velmar::ui
