/*
 * Resamples an RGBA8 image to one fixed width with bilinear filtering, enlarging narrower images
 * as well as shrinking wider ones. A single scale taken from the width serves both axes, and
 * output positions are divided by it to find their place in the source.
 */
#include "pres_client/common/thumbnail.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmar::pres_client {

utils::Image reduce_thumbnail(const utils::Image& image) {
    if (!(image.meta.format == utils::pixel::RGBA8)) throw std::invalid_argument("Thumbnail is not RGBA8");
    const std::uint64_t width = image.meta.size.width;
    const std::uint64_t height = image.meta.size.height;
    // Rows are read as packed at width * 4 bytes, so a shorter buffer would be read past its end.
    if (image.data.size() < width * height * 4) throw std::invalid_argument("Thumbnail buffer is too small");
    const float s = static_cast<float>(max_thumbnail_width) / static_cast<float>(width);
    // 1000 x 333 gives s = 0.256 and 85.248, hence 85 rows.
    const auto new_height = static_cast<std::uint64_t>(std::lround(static_cast<float>(height) * s));
    utils::Image out({max_thumbnail_width, new_height}, utils::pixel::RGBA8);
    if (width == 0 || height == 0) return out;

    // Repeats the border pixel: at width 100, output x 255 falls on 99.6, whose right neighbour
    // 100 is held at 99.
    const auto clamp = [](std::int64_t v, std::uint64_t size) {
        return static_cast<std::uint64_t>(std::clamp<std::int64_t>(v, 0, static_cast<std::int64_t>(size) - 1));
    };
    const std::uint8_t* src = image.data.data();
    std::uint8_t* dst = out.data.data();
    for (std::uint64_t y = 0; y < new_height; ++y) {
        // Top left corners coincide, not pixel centres: at s = 0.25, output row 3 reads source row
        // 12 with fy = 0.
        const float sy = static_cast<float>(y) / s;
        const auto y0 = static_cast<std::int64_t>(std::floor(sy));
        const float fy = sy - static_cast<float>(y0);
        const std::uint8_t* row0 = src + clamp(y0, height) * width * 4;
        const std::uint8_t* row1 = src + clamp(y0 + 1, height) * width * 4;
        for (std::uint64_t x = 0; x < max_thumbnail_width; ++x) {
            const float sx = static_cast<float>(x) / s;
            const auto x0 = static_cast<std::int64_t>(std::floor(sx));
            const float fx = sx - static_cast<float>(x0);
            const std::uint64_t c0 = clamp(x0, width) * 4;
            const std::uint64_t c1 = clamp(x0 + 1, width) * 4;
            for (int c = 0; c < 4; ++c) {
                // The bytes are promoted to int, so the difference may be negative: 200 to 100 at
                // fx = 0.25 gives 175.
                const float top = row0[c0 + c] + (row0[c1 + c] - row0[c0 + c]) * fx;
                const float bottom = row1[c0 + c] + (row1[c1 + c] - row1[c0 + c]) * fx;
                const float v = std::round(top + (bottom - top) * fy);
                *dst++ = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

}  // namespace velmar::pres_client
