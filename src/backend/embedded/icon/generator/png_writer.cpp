/*
 * Turns an RgbaImage into PNG bytes held in memory. encode_png checks the image, then appends the
 * signature and each chunk to one growing vector through put_chunk. The pixel data takes two steps
 * on the way: filter_rows rewrites the rows as differences that compress better, and zlib_stream
 * deflates the result into the single IDAT chunk. The helpers share no state, so the chunk order
 * comes only from the order of calls in encode_png.
 */
#include "png_writer.hpp"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace velmar::icon_tool {
namespace {

// PNG integers are big-endian, so the high byte goes first: 538 (0x21A) becomes 00 00 02 1A.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // An index, not a pointer, because the inserts below may reallocate the vector.
    const std::size_t type_at = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(out.size() - type_at));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

// Picks the neighbour (a left, b above, c above left) closest to a + b - c. For a=10, b=20, c=12
// the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties must go to a, then b, then c,
// because a decoder repeats the same choice.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Each row gets the filter whose output has the smallest sum of absolute signed bytes, the
// usual heuristic that lets deflate find the flat areas of the picture.
std::vector<std::uint8_t> filter_rows(const RgbaImage& image) {
    constexpr int bpp = 4;
    const std::size_t stride = static_cast<std::size_t>(image.width) * bpp;
    std::vector<std::uint8_t> out;
    out.reserve((stride + 1) * static_cast<std::size_t>(image.height));
    const std::vector<std::uint8_t> zero_row(stride, 0);
    std::array<std::vector<std::uint8_t>, 5> candidates;
    for (auto& c : candidates) c.resize(stride);

    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels.data() + stride * static_cast<std::size_t>(y);
        // The first row has no row above it and is filtered against zeros.
        const std::uint8_t* prev = y > 0 ? row - stride : zero_row.data();
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = prev[i];
            const int c = i >= bpp ? prev[i - bpp] : 0;
            candidates[0][i] = row[i];
            // Differences wrap modulo 256, which a decoder undoes by adding: 3 - 5 is stored as
            // 254. The neighbours are the original bytes, not filtered ones.
            candidates[1][i] = static_cast<std::uint8_t>(row[i] - a);
            candidates[2][i] = static_cast<std::uint8_t>(row[i] - b);
            candidates[3][i] = static_cast<std::uint8_t>(row[i] - (a + b) / 2);
            candidates[4][i] = static_cast<std::uint8_t>(row[i] - paeth(a, b, c));
        }
        std::size_t best = 0;
        long best_cost = -1;
        for (std::size_t f = 0; f < candidates.size(); ++f) {
            long cost = 0;
            // Read as signed, 254 counts as 2, so small negative differences are as cheap as small
            // positive ones.
            for (std::uint8_t v : candidates[f]) cost += std::abs(static_cast<std::int8_t>(v));
            // The strict comparison keeps the lowest filter number on a tie.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best = f;
            }
        }
        // Each output row is the filter number followed by stride bytes, hence the stride + 1 in
        // the reserve.
        out.push_back(static_cast<std::uint8_t>(best));
        out.insert(out.end(), candidates[best].begin(), candidates[best].end());
    }
    return out;
}

std::vector<std::uint8_t> zlib_stream(const std::vector<std::uint8_t>& raw) {
    // size is the buffer's capacity going in and the real compressed length coming out, so the
    // unused tail is cut off afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(const RgbaImage& image, std::uint32_t pixels_per_metre) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        throw std::invalid_argument("bad image size");

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

    std::vector<std::uint8_t> ihdr;
    put_u32(ihdr, static_cast<std::uint32_t>(image.width));
    put_u32(ihdr, static_cast<std::uint32_t>(image.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // depth 8, RGBA, deflate, adaptive filter, no interlace
    put_chunk(out, "IHDR", ihdr);

    std::vector<std::uint8_t> phys;
    put_u32(phys, pixels_per_metre);
    put_u32(phys, pixels_per_metre);
    phys.push_back(1);  // unit: metre
    put_chunk(out, "pHYs", phys);

    put_chunk(out, "IDAT", zlib_stream(filter_rows(image)));
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace velmar::icon_tool
