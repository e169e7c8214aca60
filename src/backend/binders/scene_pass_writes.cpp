/*
 * Fills the flags that decide how a scene pass clears, blends and tests depth. The two sets depend
 * on each other: the clearing pass leaves the nearest depth, and light passes add colour where
 * their depth equals it, so both must draw with identical transforms.
 */
#include "backend/binders/scene_pass_writes.hpp"

#include <array>

namespace velmar::backend {

namespace {

IPassBuilder::OutputState output_state(bool blend, BlendFactor src, BlendFactor dst, CompareFunc depth) {
    IPassBuilder::OutputState state;
    state.blend_enabled = blend;
    state.src_color = src;
    state.dst_color = dst;
    state.src_alpha = src;
    state.dst_alpha = dst;
    state.depth_compare = depth;
    state.depth_test = true;
    return state;
}

}  // namespace

IPassBuilder::WriteFlags clearing_pass_writes() {
    IPassBuilder::WriteFlags flags;
    flags.clear_color = std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f};
    flags.clear_depth = 1.0;
    flags.clear_stencil = 1;
    flags.output_state = output_state(false, SrcAlpha, InvSrcAlpha, CompareFunc::Less);
    return flags;
}

IPassBuilder::WriteFlags light_pass_writes() {
    IPassBuilder::WriteFlags flags;
    // Ambient 0.2 followed by lights of 0.3 and 0.1 ends at 0.6.
    flags.output_state = output_state(true, One, One, CompareFunc::Equal);
    return flags;
}

}  // namespace velmar::backend
