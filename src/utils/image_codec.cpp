#include "utils/image_codec.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

// Declarations only: the implementations are in libstb (Debian's libstb0).
#include <stb_image.h>
#include <stb_image_write.h>

namespace velmar::utils {

namespace {

struct StbFree {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbFree>;

struct FileClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// stb_image's failure reason. Its "unknown chunk" reason is a static buffer whose first four bytes
// are the chunk's type, so a truncated or damaged PNG can give "", "I", "ID", "IDA" (a zero byte
// cuts the text) or unprintable bytes; such texts are mended so that the reason always reads.
std::string failure_reason() {
    const char* raw = stbi_failure_reason();
    if (raw == nullptr) {
        return "unknown decoder failure";
    }
    std::string reason(raw);
    if (reason.size() < 4) {  // every reason of stb_image's own has at least 5 characters
        return "PNG chunk not known (truncated or damaged chunk type)";
    }
    for (char& c : reason) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            c = '?';
        }
    }
    return reason;
}

// The decoders' common end: an RGBA8 image of the decoded size, the tightly packed
// decoder rows copied in with copy_plane_rows.
Image to_image(StbPixels pixels, int width, int height) {
    const ImgSize size{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)};
    Image image(size, pixel::RGBA8);
    const std::uint64_t src_step =
        pixel::RGBA8.bytes_per_group * size.width / pixel::RGBA8.pixels_per_group;
    const std::size_t src_bytes = static_cast<std::size_t>(size.width * size.height * 4);
    copy_plane_rows(size, src_step, gsl::span<const std::uint8_t>(pixels.get(), src_bytes),
                    image.meta.steps[0], gsl::span<std::uint8_t>(image.data));
    return image;
}

Image decode_memory(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        throw ImageDecodeError("Cannot decode image: no bytes", "no bytes");
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw ImageDecodeError("Cannot decode image: more than INT_MAX bytes", "input too large");
    }
    int width = 0;
    int height = 0;
    int channels_in_file = 0;
    StbPixels pixels(stbi_load_from_memory(data, static_cast<int>(size), &width, &height,
                                           &channels_in_file, 4));
    if (!pixels || width <= 0 || height <= 0) {
        const std::string reason = pixels ? std::string("empty image") : failure_reason();
        throw ImageDecodeError("Cannot decode image: " + reason, reason);
    }
    return to_image(std::move(pixels), width, height);
}

void append_png(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

Image load_image_file_rgba(const std::string& path) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        const int err = errno;
        throw ImageDecodeError(
            "Cannot decode image file '" + path + "': can't fopen (" + std::strerror(err) + ")",
            "can't fopen");
    }
    int width = 0;
    int height = 0;
    int channels_in_file = 0;
    // stbi_load_from_file reads through stb_image's callbacks (read, skip, eof over the FILE, with
    // its 128-byte buffer) and afterwards seeks the file back over the buffered, unused bytes.
    StbPixels pixels(stbi_load_from_file(file.get(), &width, &height, &channels_in_file, 4));
    file.reset();
    if (!pixels || width <= 0 || height <= 0) {
        const std::string reason = pixels ? std::string("empty image") : failure_reason();
        throw ImageDecodeError("Cannot decode image file '" + path + "': " + reason, reason);
    }
    return to_image(std::move(pixels), width, height);
}

Image decode_image_rgba(gsl::span<const std::uint8_t> bytes) {
    return decode_memory(bytes.data(), bytes.size());
}

Image decode_image_rgba(gsl::span<const std::byte> bytes) {
    return decode_memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Image decode_image_rgba(std::string_view bytes) {
    return decode_memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string encode_png(const Image& image) {
    int components = 0;
    if (image.meta.format == pixel::RGBA8) {
        components = 4;
    } else if (image.meta.format == pixel::RGB24) {
        components = 3;
    } else {
        throw std::runtime_error("Cannot Cast Pixel Out");
    }
    image.check_buffer();
    const ImgSize size = image.meta.size;
    if (size.width == 0 || size.height == 0) {
        throw std::runtime_error("Cannot Encode Empty Image");
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(INT_MAX);
    // stb_image_write keeps the filtered rows, (width × components + 1) × height bytes, in an int.
    if (size.width > limit / 4 || size.height > limit || image.meta.row_step > limit ||
        (size.width * components + 1) > limit / size.height) {
        throw std::runtime_error("Image Too Large for PNG Encoder");
    }
    std::string out;
    // stb_image_write's in-memory PNG writer; the _to_func form hands its buffer to the callback
    // and then releases it.
    const int ok = stbi_write_png_to_func(&append_png, &out, static_cast<int>(size.width),
                                          static_cast<int>(size.height), components,
                                          image.data.data(), static_cast<int>(image.meta.row_step));
    if (ok == 0) {
        throw std::runtime_error("PNG Encoding Failed");
    }
    return out;
}

}  // namespace velmar::utils
