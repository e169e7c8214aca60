/*
 * Builds a pass's blend and depth settings and translates them into the fixed-function block.
 */
#include "backend/contexts/write_flags.hpp"

namespace velmar::backend {

namespace pass_flags {

// The factors are filled in even when blending is off; only blend_enabled switches them on.
OutputState alpha_blend_state(bool blend_enabled, bool depth_test) {
    OutputState state;
    state.blend_enabled = blend_enabled;
    state.src_color = SrcAlpha;
    state.dst_color = InvSrcAlpha;
    state.src_alpha = SrcAlpha;
    state.dst_alpha = InvSrcAlpha;
    state.depth_compare = CompareFunc::Less;
    state.depth_test = depth_test;
    return state;
}

}  // namespace pass_flags

OutputMergerDesc to_output_merger(const std::optional<pass_flags::OutputState>& state) {
    OutputMergerDesc desc;
    // Without a state the default block goes back untouched, and override_states is not set here.
    if (!state) return desc;
    desc.blend_enable = state->blend_enabled ? 1 : 0;
    desc.src_blend = state->src_color;
    desc.dest_blend = state->dst_color;
    desc.src_blend_alpha = state->src_alpha;
    desc.dest_blend_alpha = state->dst_alpha;
    desc.depth_func = static_cast<std::uint32_t>(state->depth_compare);
    desc.depth_enable = state->depth_test ? 1 : 0;
    // Marks the block as carrying the pass's own states, even if blending and depth test are both
    // off.
    desc.override_states = 1;
    return desc;
}

}  // namespace velmar::backend
