#pragma once
// Exchange rules of a process-wide single-owner slot (such as the holder of the render back end):
// whatever the slot held before is destroyed only after the slot already shows its new state, so
// a destructor that looks at the slot never sees itself.
#include <memory>
#include <utility>

namespace velmar::engine {

// Moves `incoming` into `slot`. The argument is emptied first; the previous occupant, if any, is
// destroyed after the exchange. Installing the slot into itself does nothing.
template <class T, class D>
void install_into_slot(std::unique_ptr<T, D>& slot, std::unique_ptr<T, D>& incoming) {
    if (&slot == &incoming) return;
    std::unique_ptr<T, D> taken = std::move(incoming);
    slot.swap(taken);
}

// Empties `slot`, then destroys what it held; does nothing when it is empty.
template <class T, class D>
void release_slot(std::unique_ptr<T, D>& slot) {
    std::unique_ptr<T, D> taken = std::move(slot);
}

}  // namespace velmar::engine
