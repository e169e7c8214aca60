#pragma once
// Single-pixel writes into an image (`utils::PixelView`).
#include <array>
#include <cstdint>
#include <gsl/span>

#include "utils/images/image.hpp"

namespace velmar::utils {

// A writable view over one image. It copies the image's description and records the start of
// every plane when it is made. The view must not outlive the image. If the image's vector is
// replaced or reallocated while the view exists, the next write notices (its start or size
// changed) and binds the view to the image as it is then, checking the buffer again.
class PixelView {
public:
    // Throws std::invalid_argument "Image Buffer Smaller than Image Size (...)" when the image's
    // vector is shorter than its metadata says.
    explicit PixelView(Image& image);

    // Writes one pixel. `value` holds one byte per channel (the format's bit-width count), in
    // R, G, B, A order; see set_pixel's definition for the reordering (BGRA memory receives
    // B, G, R, A) and the bit fields. Throws, writing nothing:
    // - std::out_of_range "Pixel (x, y) Outside Image of W x H" when x ≥ width or y ≥ height;
    // - std::invalid_argument "set_pixel Supports Channels of at most 8 Bits" for formats with a
    //   wider channel (16- and 32-bit formats, D16S8, D24S8, D32FS8).
    // A sample that the buffer does not store (the chroma of the last row or column of an odd-sized
    // subsampled plane, whose plane has rounded-down rows) is not written; the other planes are.
    void set_pixel(const std::uint8_t* value, std::uint32_t x, std::uint32_t y);

    // As above; throws std::invalid_argument "set_pixel Needs N Channel Values" when `value` holds
    // fewer bytes than the format has channels.
    void set_pixel(gsl::span<const std::uint8_t> value, std::uint32_t x, std::uint32_t y);

    const pixel::Format& format() const { return meta_.format; }

private:
    void bind();

    Image* image_;
    ImageMetaData meta_;
    std::array<std::uint8_t*, pixel::max_planes> planes_{};
    const std::uint8_t* bound_data_ = nullptr;
    std::size_t bound_size_ = 0;
};

}  // namespace velmar::utils
