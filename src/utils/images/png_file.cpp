#include "utils/images/png_file.hpp"

#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"

#include <exception>

namespace velmar::utils {

void write_png_file(const std::filesystem::path& path, const Image& image) {
    try {
        const std::string png = encode_png(image);
        write_file_span(path, gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
    } catch (const std::exception&) {
        // Diagnostic output only: the caller goes on either way.
    }
}

}  // namespace velmar::utils
