#pragma once
// One sweep of world-transform reads on this thread, such as a sync system's pass over its list.
// For its lifetime the thread holds the hierarchy lock once, and each translation component checks
// its values against its cache once: an ancestor read by many descendants is not checked again,
// so a tick where nothing moved costs one check per component. Values written during a pass are
// seen by the next one. Hold a pass only around the reads, never around calls that take other locks.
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

// The id of the pass open on this thread; 0 when there is none.
std::uint64_t current_transform_pass();

}  // namespace velmar::engine
