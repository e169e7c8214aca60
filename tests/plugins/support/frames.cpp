/*
 * Builds test frames whose pixels follow from their coordinates, so a test can work out where a
 * pixel came from.
 */
#include "plugins/support/frames.hpp"

#include <cstring>

namespace velmar::test {

Pixel pattern_pixel(std::uint64_t x, std::uint64_t y) {
    return {static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 5 + 1),
            static_cast<std::uint8_t>(x ^ y), 255};
}

utils::Image pattern_frame(std::uint64_t width, std::uint64_t height, std::uint64_t row_step) {
    utils::RowSteps steps;
    if (row_step) steps.push_back(row_step);
    utils::ImageMetaData meta({width, height}, utils::pixel::RGBA8, steps);
    // Padding keeps the 0xEE filler, since the loops below write only the pixels.
    utils::Image frame(meta, std::vector<std::uint8_t>(meta.buffer_size(), 0xEE));
    for (std::uint64_t y = 0; y < height; ++y) {
        for (std::uint64_t x = 0; x < width; ++x) set_pixel(frame, x, y, pattern_pixel(x, y));
    }
    return frame;
}

Pixel pixel_at(const utils::Image& frame, std::uint64_t x, std::uint64_t y) {
    Pixel p;
    // Offsets go by the row step, not the width, so padded rows work; nothing checks bounds.
    std::memcpy(p.data(), frame.data.data() + y * frame.meta.row_step + x * 4, 4);
    return p;
}

void set_pixel(utils::Image& frame, std::uint64_t x, std::uint64_t y, Pixel value) {
    std::memcpy(frame.data.data() + y * frame.meta.row_step + x * 4, value.data(), 4);
}

}  // namespace velmar::test
