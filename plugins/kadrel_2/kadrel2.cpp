#include "kadrel_2/kadrel2.hpp"

#include <cstring>

#include "filter_framework/rgba8_frame.hpp"

namespace velmar::v_filter {

// The rows are moved to the front of the frame's own vector, which is then shortened: the same
// pixels and description as a freshly allocated w × h frame, without allocating per frame. Each
// new row lies at or before its old place (the old rows are at least as long), so moving row by
// row from the top never overwrites a row still to be read.
void Kadrel2::apply(utils::Image& frame) {
    if (!is_rgba8(frame)) return;
    const utils::ImgSize size = frame.meta.size;
    frame_size_ = size;
    if (!rect_inside_frame(top_left, dimension, size)) return;

    const auto old_step = usable_row_step(frame, frame.meta.row_step, size.width * rgba8_bytes);
    if (!old_step) return;

    const utils::ImgSize cropped{static_cast<std::uint64_t>(dimension.w),
                                 static_cast<std::uint64_t>(dimension.h)};
    const utils::ImageMetaData meta(cropped, frame.meta.format);
    const std::uint64_t new_step = meta.row_step;
    const std::uint64_t x_offset = static_cast<std::uint64_t>(top_left.x) * rgba8_bytes;
    const std::uint64_t y = static_cast<std::uint64_t>(top_left.y);
    std::uint8_t* data = frame.data.data();
    for (std::uint64_t row = 0; row < cropped.height; ++row) {
        std::memmove(data + row * new_step, data + (y + row) * *old_step + x_offset, new_step);
    }
    frame.data.resize(meta.buffer_size());
    frame.meta = meta;
}

}  // namespace velmar::v_filter
