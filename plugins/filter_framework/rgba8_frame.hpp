#pragma once
// What the filters need to know before they touch a frame's bytes.
#include <cstdint>
#include <optional>

#include "utils/images/image.hpp"

namespace velmar::v_filter {

// Bytes of one RGBA8 pixel.
inline constexpr std::uint64_t rgba8_bytes = 4;

// True when the frame's format is RGBA8. Frames in any other format are left as they are: an
// image-sequence source can deliver one, and it must not stop the program.
bool is_rgba8(const utils::Image& frame);

// The row step to address `frame` with, when its buffer holds `height` rows of at least
// `row_bytes` bytes each at that step; none otherwise (the filter then leaves the frame alone
// rather than touch memory the vector does not own).
std::optional<std::uint64_t> usable_row_step(const utils::Image& frame, std::uint64_t step,
                                             std::uint64_t row_bytes);

}  // namespace velmar::v_filter
