#pragma once
// How a pass writes its targets: the clears applied when the targets are bound, and the blend
// and depth settings that replace the pipeline's own.
#include "backend/resources/fixed_function_states.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace velmar::backend {

using CompareFunc = ComparisonFunc;

namespace pass_flags {

// Colour and alpha always add, all channels are written, depth writes are on, stencil is off.
struct OutputState {
    bool blend_enabled = false;
    BlendFactor src_color = One;
    BlendFactor dst_color = Zero;
    BlendFactor src_alpha = One;
    BlendFactor dst_alpha = Zero;
    CompareFunc depth_compare = CompareFunc::Less;  // values above 7 act as less
    bool depth_test = true;
};

// A clear that is absent leaves the target's contents.
struct WriteFlags {
    std::optional<std::array<float, 4>> clear_color;
    std::optional<double> clear_depth;           // depth only; wins over clear_stencil
    std::optional<std::int32_t> clear_stencil;   // low byte, stencil only
    std::optional<OutputState> output_state;     // absent: the pipeline's own states
};

// Source alpha / inverse source alpha for colour and alpha, depth comparison less.
OutputState alpha_blend_state(bool blend_enabled, bool depth_test);

}  // namespace pass_flags

// The fixed-function block of a pass: with an output state the pass builds its own states.
OutputMergerDesc to_output_merger(const std::optional<pass_flags::OutputState>& state);

}  // namespace velmar::backend
