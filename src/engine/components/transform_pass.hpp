#pragma once
// One sweep of world-transform reads on this thread, such as a sync system's pass over its list.
// For its lifetime the thread holds the hierarchy lock once, and the pass answers for the world
// revision at which it began: a component whose cache was confirmed at that revision answers from
// it with one compare (nothing anywhere has changed since), and one checked in this pass is not
// checked again, so an ancestor read by many descendants costs one check. Values written during a
// pass are seen by the next one. Hold a pass only around the reads, never around calls that take
// other locks.
#include <cstdint>
#include <mutex>

namespace velmar::engine {

class TransformPass {
public:
    // A pass opened while another is open on this thread joins the outer one.
    TransformPass();
    ~TransformPass();
    TransformPass(const TransformPass&) = delete;
    TransformPass& operator=(const TransformPass&) = delete;

private:
    std::unique_lock<std::recursive_mutex> lock_;
    std::uint64_t outer_;
};

namespace detail {
inline thread_local std::uint64_t open_pass = 0;
}  // namespace detail

// The world revision at which the pass open on this thread began; 0 when there is none. Inline:
// a still pass reads it once per component.
inline std::uint64_t current_transform_pass() { return detail::open_pass; }

}  // namespace velmar::engine
