#pragma once
// Whether encoded bytes can hold the pixels their header declares. A header alone (no pixel data,
// or far too little) would otherwise decode to an image of its full declared size filled with
// black, which costs the memory and time of the largest image the program takes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmar::utils {

// The reason to refuse the bytes of a PNG, BMP, GIF, PSD, PIC, HDR or TGA file of the given size
// (read from its header) without decoding them; none when they may hold that many pixels.
// Uncompressed forms must hold width x height x bytes per pixel after their header; compressed
// forms may declare at most as many pixels per byte as their coding can produce.
std::optional<std::string> pixel_data_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                                std::uint64_t height);

// The same bound for JPEG, whose header the JPEG library reads: the reason (a static text), or null.
const char* jpeg_data_shortfall(std::size_t size, std::uint64_t width, std::uint64_t height);

}  // namespace velmar::utils
