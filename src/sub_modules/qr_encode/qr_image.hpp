#pragma once
// A QR code as a picture: one RGBA8 pixel per module, dark modules white and light ones black, no
// quiet zone.
#include "utils/images/image.hpp"

#include <string_view>

namespace velmar::qr {

// Medium error correction (raised when the chosen version has room), automatic version and mask.
// Throws std::length_error when the text does not fit any QR version.
utils::Image qr_to_image(std::string_view text);

}  // namespace velmar::qr
