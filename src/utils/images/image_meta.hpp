#pragma once
// Image sizes, row steps and image metadata.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "utils/images/pixel_format.hpp"

namespace velmar::utils {

using pixel::PlaneLayout;

// Width and height in pixels.
struct ImgSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;

    constexpr bool operator==(const ImgSize&) const = default;
};

// Row steps (bytes from one row's start to the next) of up to five planes, in plane order.
using RowSteps = FixedList<std::uint64_t, pixel::max_planes>;

// Row steps. With no steps given (count 0) the steps are computed from the
// width and the format; given steps are checked and returned unchanged. Throws std::invalid_argument
// "Step Array and No of Planes Doesn't match" when the given count differs from the plane count,
// "Image Width Greater than Row Step" when a given step is shorter than one row of its plane, and
// (see pixel::validate_format) "Invalid Pixel Format: ..." for a record that describes no buffer.
// Throws std::overflow_error "Image Size Overflow" when a row does not fit in 64 bits. No allocation.
RowSteps compute_row_steps(const RowSteps& given, const pixel::Format& format, const ImgSize& size);

// Bits per pixel of one plane: the sum of the bit widths of that plane's channels (plane 0 takes
// the first `channels` entries of `bits`, plane 1 the next ones, ...). For a packed format, plane 0
// takes all bit widths.
std::uint64_t plane_bits(const pixel::Format& format, std::size_t plane);

// Rows of a plane: height × height_num / height_den (rounded down). Precondition: plane below the
// format's plane count (a violation stops the program).
std::uint64_t plane_rows(const pixel::Format& format, std::size_t plane, std::uint64_t height);

// The description of an image's bytes. Plain and trivially copyable; 248 bytes with no gaps:
// size (16), format (176), steps (5 × u64 + u64 count), row_step (u64, a copy of steps[0]).
class ImageMetaData {
public:
    ImgSize size{};
    pixel::Format format{};
    RowSteps steps{};
    std::uint64_t row_step = 0;

    // An empty description: no format, no planes, size 0 × 0, buffer size 0.
    ImageMetaData() = default;

    // Copies size and format, sets `steps` by compute_row_steps (an empty `given` asks for
    // computed steps) and `row_step` to steps[0]. Throws as compute_row_steps does.
    ImageMetaData(ImgSize size, const pixel::Format& format, const RowSteps& given = RowSteps{});

    // Rows of plane `plane` (see plane_rows).
    std::uint64_t rows(std::size_t plane) const { return plane_rows(format, plane, size.height); }

    // Bytes the planes take: the sum over planes of steps[i] × rows(i). Throws std::overflow_error
    // "Image Size Overflow" when the sum does not fit in 64 bits.
    std::uint64_t buffer_size() const;

    // Byte offset of a plane's start inside the buffer (0 for plane 0 and for every plane of a
    // packed format). Precondition: plane < steps.count, or any plane of a packed format.
    std::uint64_t plane_offset(std::size_t plane) const;
};

static_assert(sizeof(ImgSize) == 16);
static_assert(sizeof(RowSteps) == 48);
static_assert(offsetof(ImageMetaData, size) == 0);
static_assert(offsetof(ImageMetaData, format) == 16);
static_assert(offsetof(ImageMetaData, steps) == 192);
static_assert(offsetof(ImageMetaData, row_step) == 240);
static_assert(sizeof(ImageMetaData) == 248, "ImageMetaData is the 248-byte record read raw from files");
static_assert(std::is_trivially_copyable_v<ImageMetaData>, "metadata is copied by value everywhere");
static_assert(std::is_trivially_copyable_v<ImgSize>);
static_assert(std::is_trivially_copyable_v<RowSteps>);

}  // namespace velmar::utils
