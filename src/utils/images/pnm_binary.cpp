/*
 * Decodes binary PNM images, grey (P5) or colour (P6), to opaque RGBA8. Parsing the header comes
 * first and yields the channel count, the sample range and the offset of the samples. Decoding
 * relies on the non-zero maxval that parsing enforces, since scaling divides by it.
 */
#include "utils/images/pnm_binary.hpp"

#include <stdexcept>

namespace velmar::utils {

namespace {

bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips blanks and '#' comments, then reads a decimal number; none when there is none or it runs
// past 65535 x 65536 (no real header field does).
std::optional<std::uint64_t> header_number(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    // A comment is skipped up to its newline, which the next pass then takes as a blank.
    while (at < size && (is_space(data[at]) || data[at] == '#')) {
        if (data[at] == '#')
            while (at < size && data[at] != '\n') ++at;
        else
            ++at;
    }
    if (at >= size || data[at] < '0' || data[at] > '9') return std::nullopt;
    std::uint64_t value = 0;
    while (at < size && data[at] >= '0' && data[at] <= '9') {
        value = value * 10 + (data[at++] - '0');
        // Tested after each digit, so value is at most 2^32 before the next multiplication and
        // cannot wrap 64 bits.
        if (value > (std::uint64_t{1} << 32)) return std::nullopt;
    }
    return value;
}

// One sample of `Bytes` bytes scaled to 8 bits; a sample above maxval is damaged and reads as
// full scale.
template <int Bytes>
std::uint8_t scaled(const std::uint8_t* s, std::uint32_t maxval) {
    const std::uint32_t raw = Bytes == 2 ? (std::uint32_t{s[0]} << 8) | s[1] : s[0];
    const std::uint32_t v = std::min(raw, maxval);
    // Adding half of maxval rounds to nearest: 512 of 1023 gives (130560 + 511) / 1023 = 128,
    // where plain division gives 127. The largest product, 65535 * 255, fits in 32 bits.
    return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
}

// Input samples follow one another without row padding, so `in` runs on across rows, while `out`
// restarts at each row from the image's own step.
template <int Bytes>
void fill_rows(const PnmHeader& header, const std::uint8_t* in, Image& image) {
    const std::uint32_t maxval = header.maxval;
    for (std::uint64_t y = 0; y < header.height; ++y) {
        std::uint8_t* out = image.data.data() + y * image.meta.steps[0];
        for (std::uint64_t x = 0; x < header.width; ++x, out += 4) {
            if (header.channels == 1) {
                out[0] = out[1] = out[2] = scaled<Bytes>(in, maxval);
                in += Bytes;
            } else {
                out[0] = scaled<Bytes>(in, maxval), out[1] = scaled<Bytes>(in + Bytes, maxval),
                out[2] = scaled<Bytes>(in + 2 * Bytes, maxval);
                in += 3 * Bytes;
            }
            out[3] = 255;
        }
    }
}

}  // namespace

// Looks at the first two bytes only; the rest of the header may still be refused when it is read.
bool is_binary_pnm(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6');
}

PnmHeader read_pnm_header(const std::uint8_t* data, std::size_t size) {
    if (!is_binary_pnm(data, size)) throw std::runtime_error("bad PNM header");
    std::size_t at = 2;
    const auto width = header_number(data, size, at);
    const auto height = header_number(data, size, at);
    const auto maxval = header_number(data, size, at);
    // One blank ends the header; the samples follow.
    if (!width || !height || !maxval || *maxval == 0 || *maxval > 65535 || at >= size || !is_space(data[at]))
        throw std::runtime_error("bad PNM header");
    // For "P5 2 2 255" and a newline, `at` stops on index 10 and the samples start at 11. Just one
    // blank is skipped, because a sample byte may have the value of a blank.
    return PnmHeader{*width, *height, data[1] == '5' ? 1 : 3, static_cast<std::uint32_t>(*maxval), at + 1};
}

Image decode_pnm(const PnmHeader& header, const std::uint8_t* data, std::size_t size) {
    const int bytes = header.maxval > 255 ? 2 : 1;
    const std::uint64_t samples = header.width * header.height * static_cast<std::uint64_t>(header.channels);
    if (header.data_offset > size || (size - header.data_offset) / bytes < samples) throw std::runtime_error("truncated samples");
    Image image(ImgSize{header.width, header.height}, pixel::RGBA8);
    if (bytes == 2)
        fill_rows<2>(header, data + header.data_offset, image);
    else
        fill_rows<1>(header, data + header.data_offset, image);
    return image;
}

}  // namespace velmar::utils
