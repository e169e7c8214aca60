/*
 * Names pixel format records and refuses those that cannot describe a buffer. The name comes from
 * a scan of the constant table; validation tests one rule after another and throws at the first
 * that fails.
 */
#include "utils/images/pixel_format.hpp"

#include <string>

namespace velmar::utils::pixel {

std::string_view format_name(const Format& f) {
    for (const NamedFormat& named : all_formats) {
        if (named.format == f) {
            return named.name;
        }
    }
    return "unknown";
}

namespace {
[[noreturn]] void invalid(const char* what) {
    throw std::invalid_argument(std::string("Invalid Pixel Format: ") + what);
}
}  // namespace

void validate_format(const Format& f) {
    // Tested before the loop over the planes, which runs up to the count and would read past the
    // array if it exceeded five.
    if (f.planes.count == 0 || f.planes.count > max_planes) {
        invalid("plane count must be 1 to 5");
    }
    if (f.bits.count > max_channels) {
        invalid("more than 8 bit widths");
    }
    if (f.pixels_per_group == 0) {
        invalid("zero pixels per group");
    }
    if (!f.planar && f.planes.count != 1) {
        invalid("a packed format has exactly one plane");
    }
    std::uint64_t plane_channels = 0;
    for (const PlaneLayout& p : f.planes) {
        if (p.width_den == 0 || p.height_den == 0) {
            invalid("zero plane ratio denominator");
        }
        if (p.align_bits == 0) {
            invalid("zero row alignment");
        }
        // YUVA420P sums to 2 + 1 + 1 = 4, matching its four bit widths.
        plane_channels += p.channels;
    }
    if (f.planar && plane_channels > f.bits.count) {
        invalid("planes hold more channels than bit widths");
    }
}

}  // namespace velmar::utils::pixel
