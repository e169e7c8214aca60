#pragma once
// Rendered frames of the GPU tests, kept as PNG files in <build>/test-output/ for a look by eye.
// Header-only: the support library itself links no image code.
#include "utils/file_io.hpp"
#include "utils/image.hpp"
#include "utils/image_codec.hpp"

#include <filesystem>
#include <string>

namespace velmar::test {

// Best effort: a frame that cannot be written only loses its picture.
inline void save_test_png(const std::string& name, const utils::Image& image) {
    try {
        const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "test-output";
        std::filesystem::create_directories(folder);
        const std::string png = utils::encode_png(image);
        utils::write_file((folder / (name + ".png")).string(), png);
    } catch (const std::exception&) {
    }
}

}  // namespace velmar::test
