#pragma once
#include <cstdint>
#include <vector>

namespace velmar::icon_tool {

// 8-bit RGBA, rows top to bottom, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace velmar::icon_tool
