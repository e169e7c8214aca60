/*
 * Reads a PGM or PPM with two-byte samples in two steps. read_wide_pnm_header checks the magic and
 * has header_number take width, height and maxval in turn, all moving one shared offset.
 * decode_wide_pnm then starts at the offset found there and writes four bytes per pixel, so it
 * needs a header from the first step and the same bytes.
 */
#include "utils/images/pnm_wide.hpp"

#include <stdexcept>

namespace velmar::utils {

namespace {

bool is_space(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Skips blanks and '#' comments, then reads a decimal number; none when there is none or it runs
// past 65535 x 65536 (no real header field does).
std::optional<std::uint64_t> header_number(const std::uint8_t* data, std::size_t size, std::size_t& at) {
    // A comment is skipped up to its newline, which the next round takes as a blank, so blanks and
    // comments may alternate freely.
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
        // Tested after each digit, so value stays far below the 64-bit limit however long the
        // number is: 4294967296 passes, 4294967297 does not.
        if (value > (std::uint64_t{1} << 32)) return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<WidePnmHeader> read_wide_pnm_header(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || data[0] != 'P' || (data[1] != '5' && data[1] != '6') || !is_space(data[2])) return std::nullopt;
    std::size_t at = 2;
    const auto width = header_number(data, size, at);
    const auto height = header_number(data, size, at);
    const auto maxval = header_number(data, size, at);
    // A maxval up to 255 means one-byte samples, which decode_wide_pnm cannot read.
    if (!width || !height || !maxval || *maxval <= 255 || *maxval > 65535) return std::nullopt;
    // One blank ends the header; the samples follow.
    if (at >= size || !is_space(data[at])) return std::nullopt;
    // Skips exactly one blank, since the first sample byte may itself equal a blank. In "P5 2 1
    // 1023" plus newline, at is 11 and the samples begin at 12.
    return WidePnmHeader{*width, *height, data[1] == '5' ? 1 : 3, static_cast<std::uint32_t>(*maxval), at + 1};
}

Image decode_wide_pnm(const WidePnmHeader& header, const std::uint8_t* data, std::size_t size) {
    const std::uint64_t samples = header.width * header.height * static_cast<std::uint64_t>(header.channels);
    // The offset is compared first because the unsigned subtraction would wrap. An odd last byte
    // is no sample: 7 bytes hold 3.
    if (header.data_offset > size || (size - header.data_offset) / 2 < samples) throw std::runtime_error("truncated samples");
    Image image(ImgSize{header.width, header.height}, pixel::RGBA8);
    const std::uint8_t* in = data + header.data_offset;
    const std::uint32_t maxval = header.maxval;
    // A sample above maxval is damaged; it reads as full scale.
    const auto scaled = [maxval](const std::uint8_t* s) {
        const std::uint32_t v = std::min<std::uint32_t>((std::uint32_t{s[0]} << 8) | s[1], maxval);
        // Adding half of maxval rounds to nearest: bytes 02 00 with maxval 1023 give (512 * 255 +
        // 511) / 1023 = 128. maxval must not be 0.
        return static_cast<std::uint8_t>((v * 255 + maxval / 2) / maxval);
    };
    for (std::uint64_t y = 0; y < header.height; ++y) {
        // Each row starts at its own step, so rows need not be packed without gaps.
        std::uint8_t* out = image.data.data() + y * image.meta.steps[0];
        for (std::uint64_t x = 0; x < header.width; ++x, out += 4) {
            if (header.channels == 1) {
                out[0] = out[1] = out[2] = scaled(in);
                in += 2;
            } else {
                out[0] = scaled(in), out[1] = scaled(in + 2), out[2] = scaled(in + 4);
                in += 6;
            }
            out[3] = 255;
        }
    }
    return image;
}

}  // namespace velmar::utils
