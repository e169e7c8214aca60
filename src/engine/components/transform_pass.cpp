#include "engine/components/transform_pass.hpp"

#include "engine/core/hierarchy_revision.hpp"

namespace velmar::engine {

using detail::open_pass;

TransformPass::TransformPass() : outer_(open_pass) {
    if (outer_ != 0) return;
    // Read under the lock, as every cache is confirmed: a cache never holds a later revision than
    // the pass reading it.
    lock_ = hold_hierarchy();
    open_pass = world_revision();
}

TransformPass::~TransformPass() {
    if (outer_ == 0) open_pass = 0;
}

}  // namespace velmar::engine
