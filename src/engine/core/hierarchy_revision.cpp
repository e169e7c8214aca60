#include "engine/core/hierarchy_revision.hpp"

#include <atomic>

namespace velmar::engine {

namespace {
// Both start at 1, so a cache that never looked (0) is always out of date.
std::atomic<std::uint64_t> revision{1};
std::atomic<std::uint64_t> world{1};
std::atomic<std::uint64_t> components{1};

std::recursive_mutex& hierarchy_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
}  // namespace

std::uint64_t hierarchy_revision() { return revision.load(std::memory_order_acquire); }

std::uint64_t components_revision() { return components.load(std::memory_order_acquire); }

std::uint64_t world_revision() { return world.load(std::memory_order_acquire); }

void transform_values_changed() { world.fetch_add(1, std::memory_order_acq_rel); }

void hierarchy_changed() {
    const auto lock = hold_hierarchy();
    revision.fetch_add(1, std::memory_order_acq_rel);
    world.fetch_add(1, std::memory_order_acq_rel);
}

void components_changed() {
    const auto lock = hold_hierarchy();
    components.fetch_add(1, std::memory_order_acq_rel);
    hierarchy_changed();
}

std::unique_lock<std::recursive_mutex> hold_hierarchy() { return std::unique_lock(hierarchy_mutex()); }

}  // namespace velmar::engine
