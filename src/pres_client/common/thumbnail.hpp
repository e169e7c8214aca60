#pragma once
// Thumbnails sent to the phone are at most 256 pixels wide.
#include "utils/images/image.hpp"

namespace velmar::pres_client {

inline constexpr std::uint64_t max_thumbnail_width = 256;

// An RGBA8 copy 256 pixels wide, its height scaled alike, sampled bilinearly. Throws
// std::invalid_argument for an image that is not RGBA8.
utils::Image reduce_thumbnail(const utils::Image& image);

}  // namespace velmar::pres_client
