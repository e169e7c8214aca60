/*
 * Encodes images to PNG and writes them on a best-effort basis: a std::exception while encoding
 * becomes an empty string, which the writing step takes as nothing to do, and one while writing is
 * dropped.
 */
#include "utils/images/png_file.hpp"

#include "utils/files/file_io.hpp"
#include "utils/images/image_codec.hpp"

#include <cstring>
#include <exception>

namespace velmar::utils {

std::string png_bytes_or_empty(const Image& image) {
    try {
        return encode_png(image);
    } catch (const std::exception&) {
        return {};
    }
}

void write_png_bytes(const std::filesystem::path& path, const std::string& png) {
    // Returns before the path is touched, so an earlier file there stays.
    if (png.empty()) return;
    try {
        write_file_span(path, gsl::as_bytes(gsl::span<const char>(png.data(), png.size())));
    } catch (const std::exception&) {
        // Diagnostic output only: the caller goes on either way.
    }
}

void write_png_file(const std::filesystem::path& path, const Image& image) {
    write_png_bytes(path, png_bytes_or_empty(image));
}

bool same_pixels(const Image& a, const Image& b) {
    if (!(a.meta.size == b.meta.size) || !(a.meta.format == b.meta.format) || a.meta.row_step != b.meta.row_step ||
        a.meta.format.planar)
        return false;
    const std::uint64_t bytes = a.buffer_size();
    // Both vectors are measured against the byte count before memcmp reads them; bytes beyond it
    // are not compared.
    return a.data.size() >= bytes && b.data.size() >= bytes && std::memcmp(a.data.data(), b.data.data(), bytes) == 0;
}

}  // namespace velmar::utils
