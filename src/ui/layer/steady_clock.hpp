#pragma once
// The editor's frame clock: steady-clock nanoseconds.
#include <chrono>
#include <cstdint>

namespace velmar::ui {

inline std::int64_t steady_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace velmar::ui
