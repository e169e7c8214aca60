/*
 * Turns an optional output state into the output-merger description, with flags as 0 or 1 and the
 * depth comparison as its number.
 */
#include "backend/write_flags.hpp"

namespace velmar::backend {

OutputMergerDesc to_output_merger(const std::optional<pass_flags::OutputState>& state) {
    OutputMergerDesc desc;
    // Without a state the description keeps its defaults; override_states is set to 1 only when a
    // state was given.
    if (!state) return desc;
    desc.blend_enable = state->blend_enabled ? 1 : 0;
    desc.src_blend = state->src_color;
    desc.dest_blend = state->dst_color;
    desc.src_blend_alpha = state->src_alpha;
    desc.dest_blend_alpha = state->dst_alpha;
    desc.depth_func = static_cast<std::uint32_t>(state->depth_compare);
    desc.depth_enable = state->depth_test ? 1 : 0;
    desc.override_states = 1;
    return desc;
}

}  // namespace velmar::backend
