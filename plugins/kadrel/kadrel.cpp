#include "kadrel/kadrel.hpp"

#include <cstring>

#include "filter_framework/rgba8_frame.hpp"

namespace velmar::v_filter {

void Kadrel::apply(utils::Image& frame) {
    if (!is_rgba8(frame)) return;
    const utils::ImgSize size = frame.meta.size;
    frame_size_ = size;
    if (!rect_inside_frame(top_left, dimension, size)) return;

    std::uint64_t step = frame.meta.row_step;
    if (step == 0 || step < size.width) step = frame.meta.steps[0];
    const auto usable = usable_row_step(frame, step, size.width * rgba8_bytes);
    if (!usable) return;
    step = *usable;

    const std::uint64_t x0 = static_cast<std::uint64_t>(top_left.x) * rgba8_bytes;
    const std::uint64_t x1 = x0 + static_cast<std::uint64_t>(dimension.w) * rgba8_bytes;
    const std::uint64_t row_bytes = size.width * rgba8_bytes;
    const std::uint64_t y0 = static_cast<std::uint64_t>(top_left.y);
    const std::uint64_t y1 = y0 + static_cast<std::uint64_t>(dimension.h);
    std::uint8_t* data = frame.data.data();
    for (std::uint64_t row = 0; row < size.height; ++row) {
        std::uint8_t* line = data + row * step;
        if (row < y0 || row >= y1) {
            std::memset(line, 0, row_bytes);
        } else {
            std::memset(line, 0, x0);
            std::memset(line + x1, 0, row_bytes - x1);
        }
    }
}

}  // namespace velmar::v_filter
