#pragma once
// Taking the oldest entry of a first-in-first-out queue.
#include <deque>
#include <optional>

namespace velmar::pres_client {

template <typename T>
std::optional<T> pop_front(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    std::optional<T> front(std::move(queue.front()));
    queue.pop_front();
    return front;
}

}  // namespace velmar::pres_client
