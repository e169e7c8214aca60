#include "vantis_3/chroma_filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "filter_framework/rgba8_frame.hpp"

namespace velmar::v_filter {

namespace {

// Scaled city-block distance: d × 255 / 765, i.e. d / 3 rounded down.
std::uint32_t scaled_distance(std::uint32_t d) { return d * 255u / 765u; }

// Clears the pixel when its factor is 0; a kept pixel (factor 1) is unchanged.
inline void keep_or_clear(std::uint8_t* pixel, float factor) {
    if (factor == 0.0f) std::memset(pixel, 0, rgba8_bytes);
}

}  // namespace

Filter::Filter() : lut(table_entries, 0.0f) {}

void Filter::set_color(KeyColor color) {
    key_color = color;
    lut_ready_ = false;
}

void Filter::set_tolerance(std::uint32_t tolerance) {
    tolerance_ = tolerance;
    lut_ready_ = false;
}

float Filter::factor(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) const {
    const std::uint32_t d = static_cast<std::uint32_t>(std::abs(int{b0} - key_color[0]) +
                                                       std::abs(int{b1} - key_color[1]) +
                                                       std::abs(int{b2} - key_color[2]));
    return scaled_distance(d) > tolerance_ ? 1.0f : 0.0f;
}

// The keep rule row by row: with s = d / 3 rounded down, a pixel is cleared exactly when
// d <= 3 × tolerance + 2, so along b2 the cleared entries of a row form one run around the key's
// third byte. Filling runs keeps the build short enough not to stall the frame for long.
void Filter::generate_lut() {
    const std::int64_t limit = 3 * std::int64_t{tolerance_} + 2;
    const std::int64_t k2 = key_color[2];
    float* row = lut.data();
    for (int b0 = 0; b0 < 256; ++b0) {
        const int d0 = std::abs(b0 - key_color[0]);
        for (int b1 = 0; b1 < 256; ++b1, row += 256) {
            const std::int64_t reach = limit - (d0 + std::abs(b1 - key_color[1]));
            std::fill_n(row, 256, 1.0f);
            if (reach < 0) continue;
            const std::int64_t first = std::max<std::int64_t>(0, k2 - reach);
            const std::int64_t last = std::min<std::int64_t>(255, k2 + reach);
            std::fill(row + first, row + last + 1, 0.0f);
        }
    }
    lut_ready_ = true;
    direct_frames_ = 0;
    std::cout << "Generate LUT" << std::endl;
}

void Filter::apply(utils::Image& frame) {
    if (!is_rgba8(frame)) return;
    const std::uint64_t step = frame.meta.row_step;
    const auto usable = usable_row_step(frame, step, step);
    if (!usable) return;
    const std::uint64_t height = frame.meta.size.height;
    const std::uint64_t pixels_per_row = step / rgba8_bytes;
    std::uint8_t* data = frame.data.data();

    const bool with_table = lut_ready_;
    for (std::uint64_t row = 0; row < height; ++row) {
        std::uint8_t* pixel = data + row * step;
        std::uint8_t* const end = pixel + pixels_per_row * rgba8_bytes;
        if (with_table) {
            const float* table = lut.data();
            for (; pixel != end; pixel += rgba8_bytes) {
                const std::size_t index = (std::size_t{pixel[0]} << 16) |
                                          (std::size_t{pixel[1]} << 8) | pixel[2];
                keep_or_clear(pixel, table[index]);
            }
        } else {
            for (; pixel != end; pixel += rgba8_bytes) {
                keep_or_clear(pixel, factor(pixel[0], pixel[1], pixel[2]));
            }
        }
    }

    if (!with_table) {
        ++direct_frames_;
        if (direct_frames_ > frames_before_table) generate_lut();
    }
}

}  // namespace velmar::v_filter
