/*
 * Holds a process-wide counter whose release increments pair with acquire loads, so a reader that
 * sees a new count also sees what was written before that wake.
 */
#include "backend/core/frame_wake.hpp"

#include <atomic>

namespace velmar::backend {

namespace {

std::atomic<std::uint64_t> wakes{0};

}  // namespace

void wake_frame() noexcept { wakes.fetch_add(1, std::memory_order_release); }

std::uint64_t frame_wakes() noexcept { return wakes.load(std::memory_order_acquire); }

}  // namespace velmar::backend
