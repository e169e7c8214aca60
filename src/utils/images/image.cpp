/*
 * Keeps an image's byte vector consistent with its metadata, hands out plane pointers and moves
 * rows between or within buffers. The metadata decides how many bytes are needed: the sizing
 * constructor allocates that amount, while the adopting constructor, plane_data and flip_vertical
 * compare it with what the vector really holds. A short buffer throws, whereas a broken
 * precondition ends in Expects. copy_plane_rows knows nothing of Image and does its own size
 * arithmetic on spans.
 */
#include "utils/images/image.hpp"

#include <algorithm>
#include <cstring>
#include <gsl/assert>
#include <stdexcept>
#include <string>
#include <utility>

namespace velmar::utils {

namespace {

void check_size(std::uint64_t needed, std::size_t held) {
    if (held < needed) {
        throw std::invalid_argument("Image Buffer Smaller than Image Size (" + std::to_string(needed) +
                                    " bytes needed, " + std::to_string(held) + " held)");
    }
}

// height × step, or "not representable" (which no span can hold).
bool rows_bytes(std::uint64_t height, std::uint64_t step, std::uint64_t& out) {
    // On overflow `out` holds the wrapped product, so callers must test the result before they
    // read it.
    return !__builtin_mul_overflow(height, step, &out);
}

}  // namespace

Image::Image(ImgSize size, const pixel::Format& format) : meta(size, format, RowSteps{}) {
    const std::uint64_t bytes = meta.buffer_size();
    // Compared in 64 bits before the cast below, so a huge size cannot be narrowed into a small
    // allocation.
    if (bytes > data.max_size()) {
        throw std::bad_alloc();
    }
    data.assign(static_cast<std::size_t>(bytes), 0);
}

Image::Image(const ImageMetaData& meta_, std::vector<std::uint8_t>&& pixels) : meta(meta_) {
    // Checked before the move: when this throws, the caller's vector still has its bytes.
    check_size(meta.buffer_size(), pixels.size());
    data = std::move(pixels);
}

void Image::check_buffer() const { check_size(meta.buffer_size(), data.size()); }

const std::uint8_t* Image::plane_data(std::size_t plane) const {
    Expects(plane < pixel::max_planes);
    // A packed format accepts an index up to max_planes - 1, since plane_offset answers 0 for it.
    Expects(!meta.format.planar || plane < meta.steps.size());
    check_buffer();
    return data.data() + meta.plane_offset(plane);
}

std::uint8_t* Image::plane_data(std::size_t plane) {
    return const_cast<std::uint8_t*>(std::as_const(*this).plane_data(plane));
}

void copy_plane_rows(const ImgSize& size, std::uint64_t src_step, gsl::span<const std::uint8_t> src,
                     std::uint64_t dst_step, gsl::span<std::uint8_t> dst) {
    std::uint64_t dst_needed = 0;
    if (!rows_bytes(size.height, dst_step, dst_needed) || dst.size() < dst_needed) {
        throw std::invalid_argument("Dest Image buffer Not Sufficient");
    }
    std::uint64_t src_needed = 0;
    if (!rows_bytes(size.height, src_step, src_needed) || src.size() < src_needed) {
        throw std::invalid_argument("Source Image buffer Not Sufficient");
    }
    if (src_step == dst_step) {
        // An empty span may have a null pointer, which memmove must not get even for zero bytes.
        if (dst_needed != 0) {
            std::memmove(dst.data(), src.data(), static_cast<std::size_t>(dst_needed));
        }
        return;
    }
    // With steps 12 and 16, 12 bytes are copied per row and the last 4 of each destination row
    // stay as they were.
    const std::size_t row = static_cast<std::size_t>(std::min(src_step, dst_step));
    if (row == 0) {
        return;
    }
    for (std::uint64_t y = 0; y < size.height; ++y) {
        std::memmove(dst.data() + y * dst_step, src.data() + y * src_step, row);
    }
}

bool flip_vertical(const Image& src, Image& dst) {
    Expects(src.meta.size == dst.meta.size);
    Expects(src.meta.format == dst.meta.format);
    Expects(src.meta.steps == dst.meta.steps);
    src.check_buffer();
    dst.check_buffer();
    const std::uint64_t height = src.meta.size.height;
    const std::uint64_t step = src.meta.steps.empty() ? 0 : src.meta.steps[0];
    if (height == 0 || step == 0) {
        return true;
    }
    const std::size_t row = static_cast<std::size_t>(step);
    if (&src == &dst || src.data.data() == dst.data.data()) {
        // In place: swap row i with row height − 1 − i.
        std::uint8_t* base = dst.data.data();
        // Stops at the middle, since going on would swap the rows back. With 5 rows, 0 and 4 then
        // 1 and 3 change places, and row 2 stays.
        for (std::uint64_t i = 0; i < height / 2; ++i) {
            std::uint8_t* a = base + i * step;
            std::uint8_t* b = base + (height - 1 - i) * step;
            std::swap_ranges(a, a + row, b);
        }
        return true;
    }
    for (std::uint64_t i = 0; i < height; ++i) {
        std::memcpy(dst.data.data() + (height - 1 - i) * step, src.data.data() + i * step, row);
    }
    return true;
}

}  // namespace velmar::utils
