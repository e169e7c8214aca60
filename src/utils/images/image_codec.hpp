#pragma once
// Image decode and PNG encode, through stb_image and stb_image_write.
#include <cstddef>
#include <cstdint>
#include <gsl/span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "utils/images/image.hpp"

namespace velmar::utils {

// A file that cannot be opened or bytes that cannot be decoded. what() reads
// "Cannot decode image: <reason>" or "Cannot decode image file '<path>': <reason>"; reason() is
// the decoder's failure reason ("can't fopen" when the file cannot be opened, otherwise
// stb_image's own text, e.g. "unknown image type", "bad png sig", "outofdata").
class ImageDecodeError : public std::runtime_error {
public:
    ImageDecodeError(const std::string& what, std::string reason)
        : std::runtime_error(what), reason_(std::move(reason)) {}
    const std::string& reason() const noexcept { return reason_; }

private:
    std::string reason_;
};

// Decodes an image file (JPEG through libjpeg-turbo; PNG, BMP, GIF, TGA, PSD, HDR, PIC, PNM
// through stb_image) into a pixel::RGBA8 image of the decoded size; grey and RGB sources get
// alpha 255; rows top first. The size is read from the header first: a side above 16384 or more
// than 64 Mi pixels is refused ("image too large (W x H)") before anything is decoded. Throws
// ImageDecodeError; never returns an image of undefined size.
Image load_image_file_rgba(const std::string& path);

// The same decoding from encoded bytes in memory. Throws ImageDecodeError (also for empty input
// and for more than INT_MAX bytes, which stb_image cannot take).
Image decode_image_rgba(gsl::span<const std::uint8_t> bytes);
Image decode_image_rgba(gsl::span<const std::byte> bytes);
Image decode_image_rgba(std::string_view bytes);

// PNG file bytes of a pixel::RGBA8 (4 components) or pixel::RGB24 (3 components) image, written
// with the image's row_step as the stride and the writer's default compression. Throws
// std::runtime_error "Cannot Cast Pixel Out" for any other format; std::invalid_argument for an
// image whose buffer is shorter than its metadata says (see Image::check_buffer);
// std::runtime_error "Cannot Encode Empty Image" for width or height 0 (PNG has no such images)
// and "Image Too Large for PNG Encoder" when width, height or stride exceed INT_MAX.
std::string encode_png(const Image& image);

}  // namespace velmar::utils
