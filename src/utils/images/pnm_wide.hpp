#pragma once
// Binary PGM and PPM files with more than 8 bits a sample (maxval 256 to 65535). Their samples
// are big-endian; stb_image reads them in the wrong byte order and past its buffer, so they are
// decoded here.
#include "utils/images/image.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmar::utils {

// The header of a binary PGM ("P5") or PPM ("P6") with maxval above 255; none for anything else.
struct WidePnmHeader {
    std::uint64_t width = 0, height = 0;
    int channels = 0;  // 1 or 3
    std::uint32_t maxval = 0;
    std::size_t data_offset = 0;
};
std::optional<WidePnmHeader> read_wide_pnm_header(const std::uint8_t* data, std::size_t size);

// The samples scaled to 8 bits as RGBA8 (grey repeated, alpha 255). Throws std::runtime_error
// "truncated samples" when the file holds fewer samples than its header announces.
Image decode_wide_pnm(const WidePnmHeader& header, const std::uint8_t* data, std::size_t size);

}  // namespace velmar::utils
