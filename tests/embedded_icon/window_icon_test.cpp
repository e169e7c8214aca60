/*
 * Checks the window icon built into the program as a PNG string, from the outside in. One test
 * walks the chunks and their checksums, the next inflates the image data and looks at the raw
 * rows, and a third decodes the picture with stb_image and inspects its alpha channel. The last
 * one checks that callers cannot change each other's copy. Width and height are fixed constants
 * that the tests share.
 */
#include "backend/embedded/icon/window_icon.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmar::backend::embedded_window_icon;

constexpr int kWidth = 538;
constexpr int kHeight = 461;

// PNG stores numbers with the high byte first. The cast to uint8_t must come before the widening:
// where char is signed, 0x89 would otherwise become 0xFFFFFF89 and overwrite the higher bytes.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

struct Chunk {
    std::string type;
    std::string data;
};

// Walks the file chunk by chunk, checking each CRC and that nothing follows IEND.
std::vector<Chunk> read_chunks(const std::string& png) {
    std::vector<Chunk> chunks;
    // Skips the eight signature bytes, which are not a chunk.
    std::size_t at = 8;
    while (at < png.size()) {
        // Twelve bytes is the smallest chunk: four each for length, type and CRC, with no data.
        EXPECT_LE(at + 12, png.size());
        const std::uint32_t length = be32(png, at);
        EXPECT_LE(at + 12 + length, png.size());
        const std::string type = png.substr(at + 4, 4);
        const auto* crc_from = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the data but not the length field, hence 4 + length bytes
        // starting at the type. It is stored right after the data.
        EXPECT_EQ(be32(png, at + 8 + length), crc32(0L, crc_from, 4 + length)) << type;
        chunks.push_back({type, png.substr(at + 8, length)});
        // Advanced before the IEND check, so that at the end it can be compared with the file
        // size.
        at += 12 + length;
        if (type == "IEND") break;
    }
    EXPECT_EQ(at, png.size()) << "bytes after IEND";
    return chunks;
}

TEST(WindowIcon, ChunksInOrderWithValidCrcs) {
    const std::string png = embedded_window_icon();
    ASSERT_GT(png.size(), 8u);
    // The length is passed explicitly here and for the IHDR tail below, where a plain literal
    // would end at its first zero byte.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // This is the high byte of the IHDR length, 13, stored as 00 00 00 0D.
    EXPECT_EQ(png[8], '\0');  // the string is not cut at the first zero byte

    const auto chunks = read_chunks(png);
    ASSERT_EQ(chunks.size(), 4u);
    const char* order[] = {"IHDR", "pHYs", "IDAT", "IEND"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(chunks[i].type, order[i]);

    const std::string& ihdr = chunks[0].data;
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(be32(ihdr, 0), std::uint32_t(kWidth));
    EXPECT_EQ(be32(ihdr, 4), std::uint32_t(kHeight));
    EXPECT_EQ(ihdr.substr(8), std::string("\x08\x06\x00\x00\x00", 5));  // 8-bit RGBA, deflate, adaptive, no interlace

    const std::string& phys = chunks[1].data;
    ASSERT_EQ(phys.size(), 9u);
    // Pixels per metre, as the unit byte 1 says; 3780 is about 96 per inch.
    EXPECT_EQ(be32(phys, 0), 3780u);
    EXPECT_EQ(be32(phys, 4), 3780u);
    EXPECT_EQ(phys[8], '\x01');

    EXPECT_TRUE(chunks[3].data.empty());
}

TEST(WindowIcon, ImageDataIsOneZlibStreamOfFilteredRows) {
    const auto chunks = read_chunks(embedded_window_icon());
    ASSERT_EQ(chunks.size(), 4u);
    const std::string& idat = chunks[2].data;
    // Two bytes of zlib header and four of Adler-32 trailer are the least a stream can have.
    ASSERT_GE(idat.size(), 6u);
    const auto cmf = std::uint8_t(idat[0]), flg = std::uint8_t(idat[1]);
    EXPECT_EQ(cmf, 0x78);  // deflate with a 32 KiB window
    // The header's check bits make the pair a multiple of 31: 0x78 with 0x01, for example, gives
    // 30721, which is 31 * 991.
    EXPECT_EQ((cmf * 256 + flg) % 31, 0);
    EXPECT_EQ(flg & 0x20, 0);  // no preset dictionary

    // One filter byte and 538 RGBA pixels per row; uncompress also checks the Adler-32 trailer.
    const std::size_t expected = std::size_t(kHeight) * (1 + kWidth * 4);
    // The spare byte lets a stream that is one byte too long show up as a wrong size instead of a
    // full buffer.
    std::vector<Bytef> raw(expected + 1);
    uLongf size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()), Z_OK);
    ASSERT_EQ(size, expected);
    // Each row takes 2153 bytes and starts with its filter type, for which PNG defines 0 to 4.
    for (int y = 0; y < kHeight; ++y) EXPECT_LE(raw[std::size_t(y) * (1 + kWidth * 4)], 4) << "row " << y;
}

TEST(WindowIcon, DecodesToRgbaWithTransparentMargins) {
    const std::string png = embedded_window_icon();
    int w = 0, h = 0, channels = 0;
    // The deleter frees the pixels even when an ASSERT leaves the test early.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h, &channels, 4),
        stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Reports the channels in the file, not the four requested in the call, so it shows that the
    // alpha is the icon's own.
    EXPECT_EQ(channels, 4);
    EXPECT_EQ(std::size_t(w) * h * 4, 992072u);

    // Alpha is the last of four bytes per pixel: for x = 1, y = 0 it is byte 7.
    auto alpha = [&](int x, int y) { return pixels.get()[(std::size_t(y) * w + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(w - 1, 0), 0);
    EXPECT_EQ(alpha(0, h - 1), 0);
    EXPECT_EQ(alpha(w - 1, h - 1), 0);

    // Gathers the whole border into one flag, so a bad edge gives one failure instead of hundreds.
    bool edge_opaque = false;
    for (int x = 0; x < w; ++x) edge_opaque |= alpha(x, 0) != 0 || alpha(x, h - 1) != 0;
    for (int y = 0; y < h; ++y) edge_opaque |= alpha(0, y) != 0 || alpha(w - 1, y) != 0;
    EXPECT_FALSE(edge_opaque) << "the border rows and columns must be transparent";

    // Sorts the pixels by alpha: 0 is clear, 255 is solid, and values between are soft.
    std::size_t clear = 0, soft = 0, solid = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto a = alpha(x, y);
            (a == 0 ? clear : a == 255 ? solid : soft) += 1;
        }
    EXPECT_GT(solid, 0u);
    EXPECT_GT(soft, 0u) << "the outline is anti-aliased";
    // More than a quarter of the 248018 pixels, that is over 62004, must be fully clear.
    EXPECT_GT(clear, std::size_t(w) * h / 4);
}

TEST(WindowIcon, EachCallReturnsItsOwnCopy) {
    std::string first = embedded_window_icon();
    const std::string second = embedded_window_icon();
    ASSERT_EQ(first, second);
    EXPECT_NE(static_cast<const void*>(first.data()), static_cast<const void*>(second.data()));
    // XOR with 0xff changes the byte whatever its value, so the edit cannot go unnoticed.
    first[20] = char(first[20] ^ 0xff);
    // The third call must still return the original bytes, which shows that the edit did not reach
    // the data later calls are made from.
    EXPECT_EQ(second, embedded_window_icon());
}

}  // namespace
