#pragma once
// Small RGBA8 frames with a pattern in which no two nearby pixels are alike and none is zero.
#include <array>
#include <cstdint>

#include "utils/images/image.hpp"

namespace velmar::test {

using Pixel = std::array<std::uint8_t, 4>;

// The pattern's pixel at (x, y): never all zero (alpha is 255).
Pixel pattern_pixel(std::uint64_t x, std::uint64_t y);

// A width × height RGBA8 frame of pattern pixels; `row_step` 0 asks for tight rows.
utils::Image pattern_frame(std::uint64_t width, std::uint64_t height, std::uint64_t row_step = 0);

Pixel pixel_at(const utils::Image& frame, std::uint64_t x, std::uint64_t y);
void set_pixel(utils::Image& frame, std::uint64_t x, std::uint64_t y, Pixel value);

}  // namespace velmar::test
