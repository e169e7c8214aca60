#include "utils/images/pixel_data_bounds.hpp"

#include <algorithm>
#include <cstring>

namespace velmar::utils {

namespace {

constexpr const char* kShort = "pixel data shorter than the header says";
constexpr const char* kDense = "more pixels declared than the data can hold";

// The most pixels one input byte can yield in each compressed coding: a deflate stream gives at
// most 1032 bytes a byte (and a row at least one filter byte); an LZW code of at least 3 bits at
// most 4096 pixels; a Softimage mixed packet of 3 bytes or more at most 65535 pixels; a Radiance
// run of 2 bytes 127 samples of one of 4 channels; a TGA or PackBits run of 2 bytes 128 pixels.
constexpr std::uint64_t kDeflateBytesPerByte = 1032;
constexpr std::uint64_t kGifPixelsPerByte = 4096 * 8 / 3 + 1;
constexpr std::uint64_t kPicPixelsPerByte = 65535 / 3 + 1;
constexpr std::uint64_t kHdrPixelsPerByte = 16;
constexpr std::uint64_t kRunPixelsPerByte = 64;
// A baseline JPEG codes an 8 x 8 block in 2 bits at least; this leaves room for progressive and
// arithmetic coding.
constexpr std::uint64_t kJpegPixelsPerByte = 2048;
// Headers, tables and block overhead that the per-byte bounds do not count.
constexpr std::uint64_t kSlack = 4096;

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[1] << 8) | p[0]); }

bool starts_with(const std::uint8_t* data, std::size_t size, const char* text) {
    const std::size_t n = std::strlen(text);
    return size >= n && std::memcmp(data, text, n) == 0;
}

std::optional<std::string> dense(std::uint64_t pixels, std::uint64_t bytes, std::uint64_t per_byte) {
    if (pixels > bytes * per_byte + kSlack) return std::string(kDense);
    return std::nullopt;
}

std::optional<std::string> png_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                         std::uint64_t height) {
    std::uint64_t idat = 0;
    bool seen_idat = false;
    int bits = 0, channels = 0;
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint64_t length = be32(data + at);
        const std::uint8_t* type = data + at + 4;
        const std::uint64_t available = std::min<std::uint64_t>(length, size - at - 8);
        if (std::memcmp(type, "IHDR", 4) == 0 && available >= 13) {
            bits = data[at + 8 + 8];
            static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const int colour = data[at + 8 + 9];
            channels = colour < 7 ? kChannels[colour] : 0;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // The decoder appends each IDAT to a buffer it makes for the first one, and makes room
            // for the whole announced length before it reads.
            if (!seen_idat && length == 0) return std::string("empty IDAT chunk");
            if (length > size - at - 8) return std::string("IDAT chunk longer than the data");
            seen_idat = true;
            idat += available;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        if (length > size - at - 8) break;
        at += 8 + length + 4;
    }
    if (bits == 0 || channels == 0) return std::nullopt;  // the decoder refuses it
    // The inflated rows, each with its filter byte; an interlaced image has more.
    const std::uint64_t row = 1 + (width * static_cast<std::uint64_t>(bits * channels) + 7) / 8;
    if (row * height > idat * kDeflateBytesPerByte + kSlack) return std::string(kDense);
    return std::nullopt;
}

std::optional<std::string> bmp_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                         std::uint64_t height) {
    // The decoder reads the end of the data as zeros: fields cut off count as 0.
    std::uint8_t fields[34] = {};
    std::memcpy(fields, data, std::min(size, sizeof fields));
    const std::uint32_t header = le32(fields + 14);
    const std::uint64_t start = 14 + std::uint64_t{header};
    std::uint32_t bits = 0;
    if (header == 12) {
        bits = le16(fields + 24);
    } else {
        bits = le16(fields + 28);
        // Run-length coding, which the decoder refuses; any other value (even one it does not
        // know) it reads as rows of pixels.
        const std::uint32_t compression = le32(fields + 30);
        if (compression == 1 || compression == 2) return std::nullopt;
    }
    const std::uint64_t remaining = size > start ? size - start : 0;
    if ((width * bits + 7) / 8 * height > remaining) return std::string(kShort);
    return std::nullopt;
}

std::optional<std::string> psd_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                         std::uint64_t height) {
    if (size < 26) return std::string(kShort);
    // The decoder reads up to four channels and fills the ones the file lacks, all of them in a
    // file of none: that still needs the bytes of one.
    const std::uint64_t channels = std::clamp<std::uint64_t>(be16(data + 12), 1, 4);
    const std::uint64_t depth = be16(data + 22);
    std::uint64_t at = 26;
    for (int section = 0; section < 3; ++section) {  // mode data, image resources, layers
        if (at + 4 > size) return std::string(kShort);
        at += 4 + std::uint64_t{be32(data + at)};
    }
    if (at + 2 > size) return std::string(kShort);
    const std::uint16_t compression = be16(data + at);
    const std::uint64_t remaining = size - at - 2;
    const std::uint64_t samples = width * height * channels;
    if (compression == 0) {
        if (samples * (depth / 8) > remaining) return std::string(kShort);
        return std::nullopt;
    }
    return dense(samples, remaining, kRunPixelsPerByte);
}

std::optional<std::string> hdr_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                         std::uint64_t height) {
    // Header lines up to an empty one, then the resolution line; the pixels follow.
    std::size_t at = 0;
    const auto line_end = [&]() {
        const std::size_t begin = at;
        while (at < size && data[at] != '\n') ++at;
        const std::size_t length = at - begin;
        if (at < size) ++at;
        return length;
    };
    line_end();  // the signature
    while (at < size && line_end() != 0) {
    }
    line_end();  // the resolution
    const std::uint64_t remaining = size - at;
    const std::uint8_t* pixels = data + at;
    const bool runs = width >= 8 && width < 32768 && remaining >= 4 && pixels[0] == 2 && pixels[1] == 2 &&
                      (pixels[2] & 0x80) == 0;
    if (!runs) {
        if (width * height * 4 > remaining) return std::string(kShort);
        return std::nullopt;
    }
    return dense(width * height, remaining, kHdrPixelsPerByte);
}

std::optional<std::string> tga_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                         std::uint64_t height) {
    if (size < 18) return std::string(kShort);
    const bool mapped = data[1] == 1;
    const int type = data[2];
    const std::uint64_t map_entries = le16(data + 5);
    const std::uint64_t map_bytes = mapped ? map_entries * ((data[7] + 7u) / 8) : 0;
    const std::uint64_t start = 18 + std::uint64_t{data[0]} + map_bytes;
    const std::uint64_t remaining = size > start ? size - start : 0;
    const std::uint64_t pixel_bytes = (data[16] + 7u) / 8;
    if (type >= 8) return dense(width * height, remaining, kRunPixelsPerByte);
    if (width * height * pixel_bytes > remaining) return std::string(kShort);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pixel_data_shortfall(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                                std::uint64_t height) {
    // The decoder's own order of trying the formats, TGA (whose header has no signature) last.
    if (starts_with(data, size, "\x89PNG\r\n\x1a\n")) return png_shortfall(data, size, width, height);
    if (starts_with(data, size, "BM")) return bmp_shortfall(data, size, width, height);
    if (starts_with(data, size, "GIF8")) return dense(width * height, size, kGifPixelsPerByte);
    if (starts_with(data, size, "8BPS")) return psd_shortfall(data, size, width, height);
    if (starts_with(data, size, "\x53\x80\xF6\x34")) return dense(width * height, size, kPicPixelsPerByte);
    if (starts_with(data, size, "#?RADIANCE\n") || starts_with(data, size, "#?RGBE\n"))
        return hdr_shortfall(data, size, width, height);
    return tga_shortfall(data, size, width, height);
}

const char* jpeg_data_shortfall(std::size_t size, std::uint64_t width, std::uint64_t height) {
    return width * height > size * kJpegPixelsPerByte + kSlack ? kDense : nullptr;
}

}  // namespace velmar::utils
