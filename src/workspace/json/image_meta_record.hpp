#pragma once
// The 248-byte image description as stored in the table stream, written field by field so the
// padding is zero, and checked on reading before anything is sized from it.
#include "utils/images/image_meta.hpp"

#include <array>
#include <cstdint>

namespace velmar::workspace {

inline constexpr std::size_t image_meta_record_size = 248;
using ImageMetaRecord = std::array<std::uint8_t, image_meta_record_size>;

ImageMetaRecord encode_image_meta(const utils::ImageMetaData& meta);
// Throws std::invalid_argument "Invalid Image Metadata: <what>" for a record that describes no
// image (unknown kind, more than five planes or eight bit widths, steps that do not fit the size),
// or the format's own "Invalid Pixel Format: ..." error.
utils::ImageMetaData decode_image_meta(const std::uint8_t* record);

}  // namespace velmar::workspace
