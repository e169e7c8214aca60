#include "engine/core/hierarchy_revision.hpp"

#include <atomic>

namespace velmar::engine {

namespace {
// Starts at 1, so a cache that never looked (revision 0) is always out of date.
std::atomic<std::uint64_t> revision{1};

std::recursive_mutex& hierarchy_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
}  // namespace

std::uint64_t hierarchy_revision() { return revision.load(std::memory_order_acquire); }

void hierarchy_changed() {
    const auto lock = hold_hierarchy();
    revision.fetch_add(1, std::memory_order_acq_rel);
}

std::unique_lock<std::recursive_mutex> hold_hierarchy() { return std::unique_lock(hierarchy_mutex()); }

}  // namespace velmar::engine
