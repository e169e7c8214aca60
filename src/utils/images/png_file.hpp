#pragma once
// An image written as a PNG file, for files whose loss is harmless (diagnostic dumps).
#include "utils/images/image.hpp"

#include <filesystem>
#include <string>

namespace velmar::utils {

// Replaces the file; when encoding or writing fails nothing is written and nothing is reported.
void write_png_file(const std::filesystem::path& path, const Image& image);

// The same in two steps, so that one encoding can be written to several files: the PNG bytes of
// an image, empty when it cannot be encoded; and those bytes written (nothing when empty or when
// writing fails).
std::string png_bytes_or_empty(const Image& image);
void write_png_bytes(const std::filesystem::path& path, const std::string& png);

// Same size, format, row step and bytes (packed formats; a planar one is never the same).
bool same_pixels(const Image& a, const Image& b);

}  // namespace velmar::utils
