#pragma once
// The first pixel of any image as 8-bit RGBA: channels read by the format's bit widths, wider
// channels reduced to their top 8 bits.
#include "utils/images/image.hpp"

#include <array>
#include <cstdint>

namespace velmar::engine {

// Four channels: (c0, c1, c2, c3) for RGBA, (c2, c1, c0, c3) otherwise; three: (c0, c1, c2, 255)
// for RGB, (c2, c1, c0, 255) otherwise; two: (c0, c1, 0, 255); one: (c0, 0, 0, 255). An image too
// small for its first pixel gives (0, 0, 0, 0).
std::array<std::uint8_t, 4> pixel_to_rgba(const utils::Image& image);

}  // namespace velmar::engine
