#pragma once
// Binary PGM ("P5") and PPM ("P6") files, 8 or 16 bits a sample (maxval 1 to 65535), decoded
// here rather than by stb_image: its header parser overflows a signed int on long numbers, and it
// reads 16-bit samples in the wrong byte order and past its buffer.
#include "utils/images/image.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmar::utils {

struct PnmHeader {
    std::uint64_t width = 0, height = 0;
    int channels = 0;  // 1 or 3
    std::uint32_t maxval = 0;
    std::size_t data_offset = 0;
};

// True for bytes that begin as a binary PGM or PPM does ("P5" or "P6").
bool is_binary_pnm(const std::uint8_t* data, std::size_t size);

// The header of a binary PGM or PPM. Throws std::runtime_error "bad PNM header" when a field is
// missing, not a number, too long, or maxval is outside 1 to 65535.
PnmHeader read_pnm_header(const std::uint8_t* data, std::size_t size);

// The samples scaled to 8 bits by maxval as RGBA8 (grey repeated, alpha 255); 16-bit samples are
// big-endian. Throws std::runtime_error "truncated samples" when the file holds fewer samples
// than its header announces.
Image decode_pnm(const PnmHeader& header, const std::uint8_t* data, std::size_t size);

}  // namespace velmar::utils
