/*
 * Writes single pixels into an image's buffer through plane pointers cached when the view was
 * bound. Each write compares the buffer's start and size with those recorded and binds again on a
 * difference, then checks coordinates and channel widths, puts the values in memory order and
 * stores them plane by plane as bit fields. The checks all come before the first store, so a throw
 * leaves the pixels as they were.
 */
#include "utils/images/pixel_view.hpp"

#include <stdexcept>
#include <string>

namespace velmar::utils {

namespace {

// Writes the low `width` bits (width ≤ 8) of `value` at bit `bit` of `row`, least significant bit
// first; the bits outside the field keep their value.
void write_bits(std::uint8_t* row, std::uint64_t bit, unsigned width, std::uint8_t value) {
    if (width == 0) {
        return;
    }
    std::uint8_t* byte = row + bit / 8;
    const unsigned k = static_cast<unsigned>(bit % 8);
    const unsigned mask = (1u << width) - 1u;
    const unsigned v = value & mask;
    byte[0] = static_cast<std::uint8_t>((byte[0] & ~(mask << k)) | (v << k));
    // The field crosses into the next byte: at bit 6 with width 5, two bits fill the top of byte 0
    // and v >> 2 puts the other three at the bottom of byte 1. A field that ends within byte 0
    // leaves byte 1 alone, which may lie past the row.
    if (k + width > 8) {
        const unsigned high_width = k + width - 8;
        const unsigned high_mask = (1u << high_width) - 1u;
        byte[1] = static_cast<std::uint8_t>((byte[1] & ~high_mask) | (v >> (8 - k)));
    }
}

}  // namespace

PixelView::PixelView(Image& image) : image_(&image) { bind(); }

void PixelView::bind() {
    // Comes first because it throws on a short buffer: the recorded start and size then stay
    // unchanged, and the next write compares them again.
    image_->check_buffer();
    meta_ = image_->meta;
    planes_ = {};
    const std::size_t count = meta_.format.planar ? meta_.steps.size() : 1;
    for (std::size_t p = 0; p < count && p < planes_.size(); ++p) {
        planes_[p] = image_->plane_data(p);
    }
    bound_data_ = image_->data.data();
    bound_size_ = image_->data.size();
}

void PixelView::set_pixel(gsl::span<const std::uint8_t> value, std::uint32_t x, std::uint32_t y) {
    if (value.size() < meta_.format.bits.size()) {
        throw std::invalid_argument("set_pixel Needs " + std::to_string(meta_.format.bits.size()) +
                                    " Channel Values");
    }
    set_pixel(value.data(), x, y);
}

void PixelView::set_pixel(const std::uint8_t* value, std::uint32_t x, std::uint32_t y) {
    // An edit to the image's metadata alone is not noticed here; meta_ stays as it was at the last
    // binding.
    if (image_->data.data() != bound_data_ || image_->data.size() != bound_size_) {
        bind();
    }
    const pixel::Format& f = meta_.format;
    if (x >= meta_.size.width || y >= meta_.size.height) {
        throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") Outside Image of " + std::to_string(meta_.size.width) + " x " +
                                std::to_string(meta_.size.height));
    }
    const std::size_t n = f.bits.size();
    for (std::size_t c = 0; c < n; ++c) {
        if (f.bits[c] > 8) {
            throw std::invalid_argument("set_pixel Supports Channels of at most 8 Bits");
        }
    }

    // 1. Channel order: RGBA stays, other four-value layouts take (third, second, first, fourth);
    //    RGB stays, other three-value layouts are reversed; one or two values stay in order.
    std::array<std::uint8_t, pixel::max_channels> v{};
    for (std::size_t c = 0; c < n; ++c) {
        v[c] = value[c];
    }
    if (n == 4 && f.layout != pixel::Layout::RGBA) {
        v = {value[2], value[1], value[0], value[3]};
    } else if (n == 3 && f.layout != pixel::Layout::RGB) {
        v = {value[2], value[1], value[0]};
    }

    // 2./3. One plane (packed) or each plane in order (planar), channels continuing across planes.
    std::size_t channel = 0;
    const std::size_t plane_count = f.planar ? meta_.steps.size() : 1;
    for (std::size_t p = 0; p < plane_count; ++p) {
        const std::size_t plane_channels = f.planar ? f.planes[p].channels : n;
        std::uint64_t px = x;
        std::uint64_t py = y;
        std::uint64_t start_bit = 0;  // bit position of the pixel's first channel within its row
        std::uint64_t field_bits = 0;
        for (std::size_t c = channel; c < channel + plane_channels && c < n; ++c) {
            field_bits += f.bits[c];
        }
        if (f.planar) {
            const PlaneLayout& pl = f.planes[p];
            // Rounds down, so neighbours share a subsampled sample: in YUV420P, x = 4 and x = 5
            // both give 2, and the later write wins.
            px = px * pl.width_num / pl.width_den;
            py = py * pl.height_num / pl.height_den;
            start_bit = px * plane_bits(f, p);
        } else {
            // RGB24 at x = 5 starts at byte 5 * 3 / 1 = 15, bit 120.
            start_bit = (px * f.bytes_per_group / f.pixels_per_group) * 8;
        }
        const std::uint64_t step = meta_.steps[p];
        // In a 5 x 5 YUV420P image, y = 4 maps to chroma row 2, but the plane has only rows 0 and
        // 1, so that sample is skipped.
        const bool stored = py < meta_.rows(p) && start_bit + field_bits <= step * 8;
        if (stored) {
            std::uint8_t* row = planes_[p] + py * step;
            std::uint64_t bit = start_bit;
            for (std::size_t c = channel; c < channel + plane_channels && c < n; ++c) {
                write_bits(row, bit, f.bits[c], v[c]);
                bit += f.bits[c];
            }
        }
        // Advances even past a skipped plane, so the next plane still takes its own values.
        channel += plane_channels;
    }
}

}  // namespace velmar::utils
