#include "vantis_3/chroma_filter.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "filter_framework/rgba8_frame.hpp"

namespace velmar::v_filter {

namespace {

// Scaled city-block distance: d × 255 / 765, i.e. d / 3 rounded down.
std::uint32_t scaled_distance(std::uint32_t d) { return d * 255u / 765u; }

// With s = d / 3 rounded down, s > tolerance exactly when d > 3 × tolerance + 2; d never
// exceeds 765, so a larger limit clears everything just the same.
std::int32_t clear_limit(std::uint32_t tolerance) {
    return static_cast<std::int32_t>(std::min<std::uint64_t>(3u * std::uint64_t{tolerance} + 2u, 765u));
}

// One row of `count` pixels: a cleared pixel's four bytes become 0, a kept one is untouched.
// Written as whole-pixel masks so the compiler can vectorise it.
void key_row(std::uint8_t* row, std::uint64_t count, const KeyColor& key, std::int32_t limit) {
    const std::int32_t k0 = key[0], k1 = key[1], k2 = key[2];
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, row + i * rgba8_bytes, sizeof p);
        const std::int32_t b0 = static_cast<std::int32_t>(p & 0xffu);
        const std::int32_t b1 = static_cast<std::int32_t>((p >> 8) & 0xffu);
        const std::int32_t b2 = static_cast<std::int32_t>((p >> 16) & 0xffu);
        const std::int32_t d = std::abs(b0 - k0) + std::abs(b1 - k1) + std::abs(b2 - k2);
        p &= 0u - static_cast<std::uint32_t>(d > limit);
        std::memcpy(row + i * rgba8_bytes, &p, sizeof p);
    }
}

}  // namespace

float Filter::factor(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) const {
    const std::uint32_t d = static_cast<std::uint32_t>(std::abs(int{b0} - key_color[0]) +
                                                       std::abs(int{b1} - key_color[1]) +
                                                       std::abs(int{b2} - key_color[2]));
    return scaled_distance(d) > tolerance_ ? 1.0f : 0.0f;
}

void Filter::apply(utils::Image& frame) {
    if (!is_rgba8(frame)) return;
    const std::uint64_t step = frame.meta.row_step;
    const auto usable = usable_row_step(frame, step, step);
    if (!usable) return;
    const std::uint64_t height = frame.meta.size.height;
    const std::uint64_t pixels_per_row = step / rgba8_bytes;
    const std::int32_t limit = clear_limit(tolerance_);
    std::uint8_t* data = frame.data.data();
    if (pixels_per_row * rgba8_bytes == step) {
        // Rows without padding: one run over the whole frame.
        key_row(data, pixels_per_row * height, key_color, limit);
        return;
    }
    for (std::uint64_t row = 0; row < height; ++row) key_row(data + row * step, pixels_per_row, key_color, limit);
}

}  // namespace velmar::v_filter
