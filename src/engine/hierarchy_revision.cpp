#include "engine/hierarchy_revision.hpp"

#include <atomic>

namespace velmar::engine {

namespace {
// Starts at 1, so a cache that never looked (revision 0) is always out of date.
std::atomic<std::uint64_t> revision{1};
}  // namespace

std::uint64_t hierarchy_revision() { return revision.load(std::memory_order_acquire); }

void hierarchy_changed() { revision.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace velmar::engine
