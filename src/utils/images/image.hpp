#pragma once
// The CPU image container `utils::Image`, row copies and vertical flips.
#include <cstdint>
#include <gsl/span>
#include <vector>

#include "utils/images/image_meta.hpp"
#include "utils/images/pixel_format.hpp"

namespace velmar::utils {

// A byte vector of pixels plus the metadata that says how the bytes are laid out; planes lie one
// after another in `data`, rows top to bottom. Copyable and movable; owns its vector.
//
// `data` is public: a filter plug-in may replace the vector of the image it is given. Every
// operation that addresses pixels through the metadata therefore checks, when it runs, that the
// vector holds at least `meta.buffer_size()` bytes, and throws std::invalid_argument
// "Image Buffer Smaller than Image Size (...)" when it does not. A larger vector is accepted (the
// bytes past the planes are ignored).
class Image {
public:
    std::vector<std::uint8_t> data;
    ImageMetaData meta;

    // An empty image: no pixels, size 0 × 0.
    Image() = default;

    // Computed row steps and a zero-filled buffer of meta.buffer_size() bytes. Throws as
    // ImageMetaData does; allocation failure propagates as std::bad_alloc.
    Image(ImgSize size, const pixel::Format& format);

    // Takes over the vector and copies the metadata. Throws std::invalid_argument
    // "Image Buffer Smaller than Image Size (...)" when the vector is shorter than the planes that
    // the metadata describes.
    Image(const ImageMetaData& meta, std::vector<std::uint8_t>&& pixels);

    // The bytes the metadata describes (meta.buffer_size()).
    std::uint64_t buffer_size() const { return meta.buffer_size(); }

    // Throws std::invalid_argument "Image Buffer Smaller than Image Size (N bytes needed, M held)"
    // when `data` is shorter than buffer_size().
    void check_buffer() const;

    // Start of a plane inside `data` (plane 0, and any plane of a packed format, is data's start).
    // Checks the buffer first (see check_buffer). Precondition: plane below 5, and below the plane
    // count for a planar format; a violation stops the program.
    std::uint8_t* plane_data(std::size_t plane);
    const std::uint8_t* plane_data(std::size_t plane) const;
};

// Copies size.height rows from `src` (rows `src_step` apart) to `dst` (rows `dst_step` apart): one
// block when the steps are equal, else row by row, min(src_step, dst_step) bytes per row; the rest
// of a destination row keeps its bytes. Throws std::invalid_argument, before copying anything,
// "Dest Image buffer Not Sufficient" when dst holds fewer than height × dst_step bytes and
// "Source Image buffer Not Sufficient" when src holds fewer than height × src_step bytes.
void copy_plane_rows(const ImgSize& size, std::uint64_t src_step, gsl::span<const std::uint8_t> src,
                     std::uint64_t dst_step, gsl::span<std::uint8_t> dst);

// Copies plane 0 of `src` into `dst` with the row order reversed and returns true. Precondition:
// equal sizes, equal formats and identical row-step lists (a violation stops the program); both
// buffers are checked as Image::check_buffer does. `src` and `dst` may be the same image.
bool flip_vertical(const Image& src, Image& dst);

}  // namespace velmar::utils
