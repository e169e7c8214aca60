#pragma once
// A QR code as a picture a phone's camera reads: dark modules black on white, with the quiet zone
// of four light modules the standard asks for, each module a square of whole pixels.
#include "utils/images/image.hpp"

#include <cstdint>
#include <string_view>

namespace velmar::qr {

inline constexpr int quiet_zone_modules = 4;

// Medium error correction (raised when the chosen version has room), automatic version and mask.
// The picture is square, RGBA8, (modules + 2 × quiet zone) × k pixels across, k being the whole
// number that brings it nearest to `target_pixels` (at least 1; 0 asks for one pixel per module).
// Throws std::length_error when the text does not fit any QR version.
utils::Image qr_to_image(std::string_view text, std::uint32_t target_pixels = 0);

}  // namespace velmar::qr
