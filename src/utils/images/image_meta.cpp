/*
 * Turns a pixel format and an image size into byte counts: row steps, plane offsets and the total
 * buffer size. The constructor stores what compute_row_steps returns, and buffer_size and
 * plane_offset later multiply those stored steps by the row counts from plane_rows. Size products
 * go through mul and add, which throw instead of wrapping, so an enormous image cannot appear to
 * need a small buffer. Totals are worked out afresh on each call, but row_step is copied once and
 * does not follow later edits of steps.
 */
#include "utils/images/image_meta.hpp"

#include <gsl/assert>
#include <stdexcept>

namespace velmar::utils {

namespace {

std::uint64_t mul(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        throw std::overflow_error("Image Size Overflow");
    }
    return r;
}

std::uint64_t add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) {
        throw std::overflow_error("Image Size Overflow");
    }
    return r;
}

// (r + a − r mod a) / 8 when r mod a ≠ 0, else r / 8.
std::uint64_t round_up_bytes(std::uint64_t row_bits, std::uint64_t align_bits) {
    // For example, 100 bits aligned to 32 leave 4 over, so 28 are added and the result is 128 / 8
    // = 16 bytes.
    const std::uint64_t rem = row_bits % align_bits;
    if (rem != 0) {
        return add(row_bits, align_bits - rem) / 8;
    }
    return row_bits / 8;
}

// Case 1 of the algorithm: the steps computed from the width alone. `format` is valid.
RowSteps computed_steps(const pixel::Format& format, const ImgSize& size) {
    RowSteps out;
    if (!format.planar) {
        // The multiplications come before the division so that no fraction is lost early; an
        // intermediate product that overflows throws even if the quotient would fit.
        const std::uint64_t row_bits =
            mul(mul(format.bytes_per_group, size.width), 8) / format.pixels_per_group;
        out.push_back(round_up_bytes(row_bits, format.planes[0].align_bits));
        return out;
    }
    for (std::size_t p = 0; p < format.planes.size(); ++p) {
        const PlaneLayout& plane = format.planes[p];
        // A subsampled plane may end in part of a byte: 8 bits, width 5 and ratio 1/2 give 20
        // bits, which an alignment of 8 rounds up to 3 bytes.
        const std::uint64_t row_bits =
            mul(mul(plane_bits(format, p), plane.width_num), size.width) / plane.width_den;
        out.push_back(round_up_bytes(row_bits, plane.align_bits));
    }
    return out;
}

}  // namespace

std::uint64_t plane_bits(const pixel::Format& format, std::size_t plane) {
    std::size_t first = 0;
    std::size_t count = format.bits.size();
    if (format.planar) {
        Expects(plane < format.planes.size());
        // Channels of all planes share one list, so earlier planes' counts are skipped. With
        // counts 1 and 2 and widths 8, 8, 8, plane 1 starts at entry 1 and sums to 16.
        for (std::size_t p = 0; p < plane; ++p) {
            first += format.planes[p].channels;
        }
        count = format.planes[plane].channels;
    }
    std::uint64_t sum = 0;
    for (std::size_t c = first; c < first + count && c < format.bits.size(); ++c) {
        sum += format.bits[c];
    }
    return sum;
}

std::uint64_t plane_rows(const pixel::Format& format, std::size_t plane, std::uint64_t height) {
    Expects(plane < format.planes.size());
    const PlaneLayout& p = format.planes[plane];
    Expects(p.height_den != 0);
    return mul(height, p.height_num) / p.height_den;
}

RowSteps compute_row_steps(const RowSteps& given, const pixel::Format& format, const ImgSize& size) {
    // Must come first: computed_steps divides by fields of the format and reads planes[0] without
    // checks of its own.
    pixel::validate_format(format);
    const RowSteps computed = computed_steps(format, size);
    if (given.count == 0) {
        return computed;
    }
    if (given.count != computed.count) {
        throw std::invalid_argument("Step Array and No of Planes Doesn't match");
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        // The minimum already includes alignment: where 15 bytes round up to 16, a given step of
        // 15 is refused and 20 is kept.
        if (given[i] < computed[i]) {
            throw std::invalid_argument("Image Width Greater than Row Step");
        }
    }
    return given;
}

ImageMetaData::ImageMetaData(ImgSize size_, const pixel::Format& format_, const RowSteps& given)
    : size(size_), format(format_), steps(compute_row_steps(given, format_, size_)), row_step(steps[0]) {}

std::uint64_t ImageMetaData::buffer_size() const {
    std::uint64_t total = 0;
    // An empty description has no steps, so the loop never runs and the total is 0.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        total = add(total, mul(steps[i], rows(i)));
    }
    return total;
}

std::uint64_t ImageMetaData::plane_offset(std::size_t plane) const {
    if (!format.planar || plane == 0) {
        return 0;
    }
    Expects(plane < steps.size());
    std::uint64_t offset = 0;
    // Sums only the planes before this one: steps 4, 2, 2 with 4, 2, 2 rows put plane 2 at 16 + 4
    // = 20.
    for (std::size_t i = 0; i < plane; ++i) {
        offset = add(offset, mul(steps[i], rows(i)));
    }
    return offset;
}

}  // namespace velmar::utils
