#pragma once
// The first-in-first-out queues of the phone remote: taking the oldest entry.
#include <cstddef>
#include <deque>
#include <optional>
#include <utility>

namespace velmar::pres_client {

template <typename T>
std::optional<T> pop_front(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> front(std::move(queue.front()));
    queue.pop_front();
    return front;
}

}  // namespace velmar::pres_client
