#pragma once
// Frames the tests render, written as PNG into <build>/test-output/ for a reviewer to look at.
// Only for test executables (they define VELMAR_BINARY_DIR).
#include "utils/files/file_io.hpp"
#include "utils/images/image.hpp"
#include "utils/images/image_codec.hpp"

#include <gsl/span>

#include <filesystem>
#include <string>

namespace velmar::test {

inline std::filesystem::path write_test_png(const std::string& name, const utils::Image& image) {
    const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "test-output";
    std::filesystem::create_directories(folder);
    const std::string png = utils::encode_png(image);
    const auto path = folder / (name + ".png");
    utils::write_file_span(path, gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
    return path;
}

}  // namespace velmar::test
