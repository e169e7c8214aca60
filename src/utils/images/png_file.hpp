#pragma once
// An image written as a PNG file, for files whose loss is harmless (diagnostic dumps).
#include "utils/images/image.hpp"

#include <filesystem>

namespace velmar::utils {

// Replaces the file; when encoding or writing fails nothing is written and nothing is reported.
void write_png_file(const std::filesystem::path& path, const Image& image);

}  // namespace velmar::utils
