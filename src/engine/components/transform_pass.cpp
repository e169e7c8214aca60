#include "engine/components/transform_pass.hpp"

#include "engine/core/hierarchy_revision.hpp"

#include <atomic>

namespace velmar::engine {

namespace {
// Ids are unique over all threads, so a check made in one thread's pass is never taken for
// another's.
std::atomic<std::uint64_t> next_pass{1};
thread_local std::uint64_t open_pass = 0;
}  // namespace

TransformPass::TransformPass() : outer_(open_pass) {
    if (outer_ != 0) return;
    lock_ = hold_hierarchy();
    open_pass = next_pass.fetch_add(1, std::memory_order_relaxed);
}

TransformPass::~TransformPass() {
    if (outer_ == 0) open_pass = 0;
}

std::uint64_t current_transform_pass() { return open_pass; }

}  // namespace velmar::engine
