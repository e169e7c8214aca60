#include "utils/images/image_codec.hpp"

#include "utils/images/pixel_data_bounds.hpp"
#include "utils/images/pnm_binary.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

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

// What the program can use: a texture side of the GPU's maximum, and no more pixels than fit a
// 256 MiB RGBA8 image. Checked from the header, before anything is decoded.
constexpr std::uint64_t kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 64u * 1024 * 1024;

bool size_usable(std::uint64_t width, std::uint64_t height);

void check_decoded_size(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) throw ImageDecodeError("Cannot decode image: empty image", "empty image");
    if (!size_usable(width, height)) {
        const std::string reason = "image too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        throw ImageDecodeError("Cannot decode image: " + reason, reason);
    }
}

// The decoder's tightly packed rows of `channels` bytes a pixel (grey, grey + alpha, RGB or
// RGBA) as an RGBA8 image; grey and RGB get alpha 255.
Image to_image(const std::uint8_t* pixels, std::uint64_t width, std::uint64_t height, int channels) {
    Image image(ImgSize{width, height}, pixel::RGBA8);
    const std::uint64_t step = image.meta.steps[0];
    for (std::uint64_t y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + y * width * static_cast<std::uint64_t>(channels);
        std::uint8_t* out = image.data.data() + y * step;
        switch (channels) {
            case 1:
                for (std::uint64_t x = 0; x < width; ++x, out += 4) out[0] = out[1] = out[2] = in[x], out[3] = 255;
                break;
            case 2:
                for (std::uint64_t x = 0; x < width; ++x, out += 4, in += 2) out[0] = out[1] = out[2] = in[0], out[3] = in[1];
                break;
            case 3:
                for (std::uint64_t x = 0; x < width; ++x, out += 4, in += 3)
                    out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
                break;
            default:
                std::memcpy(out, in, width * 4);
        }
    }
    return image;
}

// JPEG goes through libjpeg-turbo, which checks its Huffman tables; stb_image's JPEG decoder
// indexes out of bounds on a damaged one.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpeg_fail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpeg_quiet(j_common_ptr, int) {}

bool size_usable(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Only plain C objects live in this frame, so the decoder's longjmp skips no destructor. The
// pixels go into `image`, made once the header has been read and its size checked. False with
// the decoder's message in `error`, a refusal in `refusal`, or the size in `width`, `height`.
bool decode_jpeg_into(const std::uint8_t* data, std::size_t size, Image* image, JpegError* error,
                      const char** refusal, std::uint64_t* width, std::uint64_t* height) {
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error->manager);
    error->manager.error_exit = jpeg_fail;
    error->manager.emit_message = jpeg_quiet;  // recoverable damage is decoded as far as it goes
    if (setjmp(error->jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    *width = info.image_width;
    *height = info.image_height;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) *refusal = "CMYK JPEG not supported";
    if (!*refusal && size_usable(*width, *height)) *refusal = jpeg_data_shortfall(size, *width, *height);
    if (*refusal || !size_usable(*width, *height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    *image = Image(ImgSize{*width, *height}, pixel::RGBA8);
    jpeg_start_decompress(&info);
    const std::uint64_t step = image->meta.steps[0];
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->data.data() + info.output_scanline * step;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Every start that stb_image would take for a JPEG (fill bytes 0xFF, then the start-of-image
// marker), so none reaches its decoder.
bool is_jpeg(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != 0xFF) return false;
    std::size_t at = 1;
    while (at < size && data[at] == 0xFF) ++at;
    return at < size && data[at] == 0xD8;
}

Image decode_jpeg(const std::uint8_t* data, std::size_t size) {
    JpegError error{};
    const char* refusal = nullptr;
    std::uint64_t width = 0, height = 0;
    Image image;
    if (decode_jpeg_into(data, size, &image, &error, &refusal, &width, &height)) return image;
    if (!refusal && error.message[0] == '\0') check_decoded_size(width, height);  // throws: the size was refused
    const std::string reason = refusal ? refusal : error.message;
    throw ImageDecodeError("Cannot decode image: " + reason, reason);
}

Image decode_memory(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        throw ImageDecodeError("Cannot decode image: no bytes", "no bytes");
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        throw ImageDecodeError("Cannot decode image: more than INT_MAX bytes", "input too large");
    }
    if (is_jpeg(data, size)) return decode_jpeg(data, size);
    if (is_binary_pnm(data, size)) {
        try {
            const PnmHeader header = read_pnm_header(data, size);
            check_decoded_size(header.width, header.height);
            return decode_pnm(header, data, size);
        } catch (const ImageDecodeError&) {
            throw;
        } catch (const std::runtime_error& e) {
            throw ImageDecodeError(std::string("Cannot decode image: ") + e.what(), e.what());
        }
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels)) {
        const std::string reason = failure_reason();
        throw ImageDecodeError("Cannot decode image: " + reason, reason);
    }
    const auto w = static_cast<std::uint64_t>(std::max(width, 0));
    const auto h = static_cast<std::uint64_t>(std::max(height, 0));
    check_decoded_size(w, h);
    if (const auto reason = pixel_data_shortfall(data, size, w, h)) throw ImageDecodeError("Cannot decode image: " + *reason, *reason);
    // The file's own channel count: the expansion to RGBA is done here, so stb_image's channel
    // conversion (which reads past its buffer for 16-bit images) is never used.
    StbPixels pixels(stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 0));
    if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        const std::string reason = pixels ? std::string("empty image") : failure_reason();
        throw ImageDecodeError("Cannot decode image: " + reason, reason);
    }
    return to_image(pixels.get(), static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), channels);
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
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[1 << 16];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(file.get()) != 0;
    file.reset();
    if (failed) throw ImageDecodeError("Cannot decode image file '" + path + "': read error", "read error");
    try {
        return decode_memory(bytes.data(), bytes.size());
    } catch (const ImageDecodeError& e) {
        throw ImageDecodeError("Cannot decode image file '" + path + "': " + e.reason(), e.reason());
    }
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
