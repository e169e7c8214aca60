#pragma once
// Hands a native dialog's choice from the dialog's thread to the UI thread. The completion holds
// the slot, not the popup, so a choice that arrives after its popup closed is simply dropped.
#include "app/backend/file_select.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace velmar::ui {

template <class T>
class DialogChoice {
public:
    // The completion's end: any thread.
    void deliver(T value) {
        std::lock_guard lock(slot_->mutex);
        slot_->pending = std::move(value);
    }
    // The UI thread's end, once per frame: the latest choice since the last take.
    std::optional<T> take() {
        std::lock_guard lock(slot_->mutex);
        return std::exchange(slot_->pending, std::nullopt);
    }
    // A handle for a completion to capture by value.
    DialogChoice share() const { return *this; }

private:
    struct Slot {
        std::mutex mutex;
        std::optional<T> pending;
    };
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

// A dialog completion that hands the chosen path to `choice` when the user confirmed one.
inline auto deliver_path(const DialogChoice<std::string>& choice) {
    return [choice = choice.share()](vosk::ui::FileRetInfo&& result) mutable {
        if (result.ok) choice.deliver(std::move(result.path));
    };
}

}  // namespace velmar::ui
