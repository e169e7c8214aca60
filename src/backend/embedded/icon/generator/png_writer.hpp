#pragma once
#include "rgba_image.hpp"

#include <cstdint>
#include <vector>

namespace velmar::icon_tool {

// A PNG file with exactly the chunks IHDR, pHYs, one IDAT and IEND: 8-bit RGBA, not interlaced,
// the same density on both axes in pixels per metre.
std::vector<std::uint8_t> encode_png(const RgbaImage& image, std::uint32_t pixels_per_metre);

}  // namespace velmar::icon_tool
