#pragma once
// The first-in-first-out queues of the phone remote: taking the oldest entry, adding below a cap.
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace velmar::pres_client {

// False, and nothing added, when the queue already holds `cap` entries.
template <typename T, typename U>
bool push_capped(std::deque<T>& queue, U&& value, std::size_t cap) {
    if (queue.size() >= cap) return false;
    queue.emplace_back(std::forward<U>(value));
    return true;
}

template <typename T>
std::optional<T> pop_front(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> front(std::move(queue.front()));
    queue.pop_front();
    return front;
}

}  // namespace velmar::pres_client
