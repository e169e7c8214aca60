// Decoding image files and bytes to RGBA8, encoding RGBA8/RGB24 as PNG.
// Fixtures are made here with stb_image_write rather than stored.
#include "utils/images/image_codec.hpp"
#include "utils/process/resident_memory.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace pixel = velmar::utils::pixel;
using velmar::utils::decode_image_rgba;
using velmar::utils::encode_png;
using velmar::utils::Image;
using velmar::utils::ImageDecodeError;
using velmar::utils::ImageMetaData;
using velmar::utils::ImgSize;
using velmar::utils::load_image_file_rgba;

namespace {

// Write callback for stb_image_write, with ctx pointing to the std::string that collects the file.
// It appends because the library may hand over one file in several pieces.
void append(void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A PNG of `comp` components made by stb_image_write directly (not by the code under test).
std::string make_png(int w, int h, int comp, const std::vector<std::uint8_t>& px) {
    std::string out;
    // The last argument is the row stride in bytes; w * comp means rows without padding.
    EXPECT_NE(stbi_write_png_to_func(&append, &out, w, h, comp, px.data(), w * comp), 0);
    return out;
}

// Repeatable test bytes: byte i is i * mul + 11 modulo 256, so 11, 48, 85, 122 and so on. With the
// odd default factor the values repeat only after 256 bytes, so swapped channels or rows show up
// in a comparison.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned mul = 37) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * mul + 11);
    return v;
}

Image rgba_image(std::uint64_t w, std::uint64_t h) {
    Image img(ImgSize{w, h}, pixel::RGBA8);
    // The constructor has already sized the buffer for the format; filling to that same length
    // keeps data and meta in agreement.
    img.data = pattern(img.data.size());
    return img;
}

// Turns the outcome into a string that tests can compare: the decoder's reason, or "<decoded>"
// when the bytes were accepted. An exception of another type is not caught and fails the calling
// test. On the way it checks that what() is the fixed prefix followed by the reason.
std::string decode_reason(const std::string& bytes) {
    try {
        (void)decode_image_rgba(bytes);
    } catch (const ImageDecodeError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot decode image: " + e.reason());
        return e.reason();
    }
    return "<decoded>";
}

}  // namespace

TEST(ImageCodec, DecodesToRgba8RowsInFileOrder) {
    // A 3 × 2 RGBA PNG: step 12, 24 bytes, rows top first.
    const auto px = pattern(24);
    const Image img = decode_image_rgba(make_png(3, 2, 4, px));
    EXPECT_TRUE(img.meta.format == pixel::RGBA8);
    EXPECT_EQ(img.meta.size, (ImgSize{3, 2}));
    // Three pixels of four bytes, with no padding between rows.
    EXPECT_EQ(img.meta.row_step, 12u);
    EXPECT_EQ(img.data, px);
}

TEST(ImageCodec, GreyAndGreyAlphaBecomeRgba) {
    const std::vector<std::uint8_t> grey = {0, 77, 200, 255};
    const Image g = decode_image_rgba(make_png(2, 2, 1, grey));
    ASSERT_EQ(g.data.size(), 16u);
    // The grey sample is copied to red, green and blue, and the alpha the file lacks becomes
    // opaque.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g.data[i * 4 + 0], grey[i]);
        EXPECT_EQ(g.data[i * 4 + 1], grey[i]);
        EXPECT_EQ(g.data[i * 4 + 2], grey[i]);
        EXPECT_EQ(g.data[i * 4 + 3], 255);
    }
    const std::vector<std::uint8_t> ga = {10, 0, 20, 128};
    const Image a = decode_image_rgba(make_png(2, 1, 2, ga));
    // With two components the second is the alpha and is kept as it is; the grey 10 stays 10 even
    // where the alpha is 0.
    EXPECT_EQ(a.data, (std::vector<std::uint8_t>{10, 10, 10, 0, 20, 20, 20, 128}));
}

TEST(ImageCodec, OtherFormatsOfTheDecoder) {
    const auto px = pattern(2 * 2 * 3);
    std::string bmp;
    ASSERT_NE(stbi_write_bmp_to_func(&append, &bmp, 2, 2, 3, px.data()), 0);
    const Image img = decode_image_rgba(std::string_view(bmp));
    ASSERT_EQ(img.data.size(), 16u);
    // BMP stores blue before red, the bottom row first, and pads rows to four bytes, here from 6
    // to 8. Comparing with px in its own order shows that the decoder undoes all three.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(img.data[i * 4 + 0], px[i * 3 + 0]);
        EXPECT_EQ(img.data[i * 4 + 2], px[i * 3 + 2]);
        EXPECT_EQ(img.data[i * 4 + 3], 255);
    }
}

TEST(ImageCodec, PngRoundTripRgba8) {
    const Image src = rgba_image(17, 9);
    const std::string png = encode_png(src);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const Image back = decode_image_rgba(png);
    EXPECT_EQ(back.meta.size, src.meta.size);
    EXPECT_EQ(back.data, src.data);
    // Byte-span overloads give the same.
    const std::vector<std::uint8_t> bytes(png.begin(), png.end());
    EXPECT_EQ(decode_image_rgba(gsl::span<const std::uint8_t>(bytes)).data, src.data);
    EXPECT_EQ(decode_image_rgba(gsl::as_bytes(gsl::span<const std::uint8_t>(bytes))).data, src.data);
}

TEST(ImageCodec, PngRoundTripRgb24GivesAlpha255) {
    Image src(ImgSize{5, 3}, pixel::RGB24);
    src.data = pattern(src.data.size());
    const Image back = decode_image_rgba(encode_png(src));
    ASSERT_EQ(back.meta.size, (ImgSize{5, 3}));
    // The 15 pixels are walked with two strides: three bytes in the source and four in the decoded
    // image, the fourth being the added alpha.
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(back.data[i * 4 + 0], src.data[i * 3 + 0]);
        EXPECT_EQ(back.data[i * 4 + 1], src.data[i * 3 + 1]);
        EXPECT_EQ(back.data[i * 4 + 2], src.data[i * 3 + 2]);
        EXPECT_EQ(back.data[i * 4 + 3], 255);
    }
}

TEST(ImageCodec, EncodeUsesRowStepAsStride) {
    // RGBA8 2 × 2 with a padded row step of 12 bytes: the padding does not reach the file.
    Image src(ImageMetaData(ImgSize{2, 2}, pixel::RGBA8, {12}), pattern(24));
    const Image back = decode_image_rgba(encode_png(src));
    EXPECT_EQ(back.meta.row_step, 8u);
    const std::vector<std::uint8_t> want = {src.data.begin(), src.data.begin() + 8};
    EXPECT_EQ(std::vector<std::uint8_t>(back.data.begin(), back.data.begin() + 8), want);
    // The second source row starts at byte 12, not 8. An encoder that ignored the step would put
    // padding bytes 8 to 11 at the start of this row.
    EXPECT_EQ(std::vector<std::uint8_t>(back.data.begin() + 8, back.data.end()),
              std::vector<std::uint8_t>(src.data.begin() + 12, src.data.begin() + 20));
}

TEST(ImageCodec, EncodeRefusesOtherFormats) {
    // BGRA8 has the same pixel size as RGBA8 and would encode with red and blue swapped, so a
    // matching byte count is not enough to be accepted.
    for (const auto& f : {pixel::BGRA8, pixel::YUV420P, pixel::R8, pixel::RGBA16}) {
        const Image img(ImgSize{2, 2}, f);
        try {
            (void)encode_png(img);
            FAIL() << pixel::format_name(f);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot Cast Pixel Out");
        }
    }
    // An image without pixels is refused as well, here for its zero width.
    EXPECT_THROW((void)encode_png(Image(ImgSize{0, 3}, pixel::RGBA8)), std::runtime_error);
    Image shrunk = rgba_image(4, 4);
    // A 4 x 4 RGBA8 image needs 64 bytes. With 10 left, the meta data would lead the encoder past
    // the end of the buffer, so the mismatch must be refused first. It has its own exception type:
    // invalid_argument is not a runtime_error.
    shrunk.data.resize(10);
    EXPECT_THROW((void)encode_png(shrunk), std::invalid_argument);
}

TEST(ImageCodec, TruncatedPngThrows) {
    const std::string png = encode_png(rgba_image(16, 16));
    const std::string half = png.substr(0, png.size() / 2);
    EXPECT_THROW((void)decode_image_rgba(half), ImageDecodeError);
    // Every prefix: an exception with the decoder's reason, or (where only trailing chunks are
    // missing) the whole image; never a crash or an image of another size.
    for (std::size_t n = 0; n < png.size(); ++n) {
        SCOPED_TRACE(n);
        try {
            const Image img = decode_image_rgba(png.substr(0, n));
            EXPECT_EQ(img.meta.size, (ImgSize{16, 16}));
            EXPECT_EQ(img.data.size(), 16u * 16 * 4);
        } catch (const ImageDecodeError& e) {
            EXPECT_FALSE(e.reason().empty());
        }
    }
}

TEST(ImageCodec, UndecodableBytesCarryTheReason) {
    EXPECT_EQ(decode_reason("definitely not an image"), "unknown image type");
    EXPECT_EQ(decode_reason(""), "no bytes");
    // A PNG signature followed by nonsense.
    std::string bad_png(48, '\x7f');
    bad_png.replace(0, 8, "\x89PNG\r\n\x1a\n", 8);
    const std::string reason = decode_reason(bad_png);
    EXPECT_NE(reason, "<decoded>");
    EXPECT_FALSE(reason.empty());
}

TEST(ImageCodec, LoadsFilesAndReportsFailures) {
    velmar::test::TempDir dir;
    const Image src = rgba_image(6, 5);
    velmar::utils::write_file(dir / "ok.png", encode_png(src));
    const Image loaded = load_image_file_rgba((dir / "ok.png").string());
    EXPECT_EQ(loaded.meta.size, (ImgSize{6, 5}));
    EXPECT_EQ(loaded.data, src.data);

    try {
        (void)load_image_file_rgba((dir / "missing.png").string());
        FAIL() << "no exception";
    } catch (const ImageDecodeError& e) {
        // A file that cannot be opened raises the same exception type as bad contents, so callers
        // tell them apart by the reason. The path appears in what().
        EXPECT_EQ(e.reason(), "can't fopen");
        EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos);
    }

    const std::string png = encode_png(src);
    velmar::utils::write_file(dir / "cut.png", png.substr(0, png.size() / 2));
    EXPECT_THROW((void)load_image_file_rgba((dir / "cut.png").string()), ImageDecodeError);
    // The file opens and has bytes, so this reaches the type check and must give the same reason
    // as the in-memory case.
    velmar::utils::write_file(dir / "text.png", "hello");
    try {
        (void)load_image_file_rgba((dir / "text.png").string());
        FAIL() << "no exception";
    } catch (const ImageDecodeError& e) {
        EXPECT_EQ(e.reason(), "unknown image type");
    }
    velmar::utils::write_file(dir / "empty.png", "");
    EXPECT_THROW((void)load_image_file_rgba((dir / "empty.png").string()), ImageDecodeError);
}

// Files that damaged or hostile sources hand the decoder (found by fuzzing), and real JPEGs.
TEST(ImageCodec, HostileFilesAreDecodedExactlyOrRefused) {
    const std::filesystem::path crashes = VELMAR_FUZZ_CRASHES_DIR;
    // A 7 x 5 16-bit PGM (maxval 65535): each pixel is its big-endian sample scaled to 8 bits.
    const std::string pgm = velmar::utils::read_file((crashes / "image_codec-pgm16-overread.pgm").c_str());
    const Image grey = decode_image_rgba(pgm);
    ASSERT_EQ(grey.meta.size, (ImgSize{7, 5}));
    // The header has no fixed length, so the start is found from the end: 35 samples of two bytes
    // are the last 70 bytes of the file.
    const std::size_t samples = pgm.size() - 35 * 2;
    for (std::size_t i = 0; i < 35; ++i) {
        // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise
        // widen to a negative number and spoil the sum.
        const unsigned sample = static_cast<std::uint8_t>(pgm[samples + 2 * i]) * 256u +
                                static_cast<std::uint8_t>(pgm[samples + 2 * i + 1]);
        // Adding 32767, half the divisor, rounds to the nearest value: 32768 gives 8388607 / 65535
        // = 128, where plain division would give 127.
        const auto high = static_cast<std::uint8_t>((sample * 255 + 32767) / 65535);
        EXPECT_EQ(grey.data[4 * i], high) << i;
        EXPECT_EQ(grey.data[4 * i + 1], high) << i;
        EXPECT_EQ(grey.data[4 * i + 2], high) << i;
        EXPECT_EQ(grey.data[4 * i + 3], 255) << i;
    }
    // A damaged Huffman table: refused with the decoder's message.
    EXPECT_THROW((void)load_image_file_rgba((crashes / "image_codec-jpeg-huffman-index257.jpg").string()), ImageDecodeError);
    // 208 bytes announcing 4096 x 47365: refused from the header, at once.
    const auto start = std::chrono::steady_clock::now();
    try {
        (void)load_image_file_rgba((crashes / "image_codec-slow-208B.tga").string());
        FAIL() << "decoded";
    } catch (const ImageDecodeError& e) {
        EXPECT_EQ(e.reason(), "image too large (4096 x 47365)");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

namespace {


}  // namespace

// Headers that declare pixels the bytes do not hold, and headers the decoder's parser mishandles:
// each is refused from its header, at once and without allocating the declared image.
TEST(ImageCodec, HeadersWithoutTheirPixelsAreRefusedAtOnce) {
    const std::filesystem::path crashes = VELMAR_FUZZ_CRASHES_DIR;
    const struct {
        const char* file;
        // A null reason means that any refusal will do, and the decoder's wording is not pinned.
        const char* reason;
    } cases[] = {
        {"image_codec-tga-18B-at-cap.tga", "pixel data shorter than the header says"},
        {"image_codec-tga-67B-27Mpx.tga", "pixel data shorter than the header says"},
        {"image_codec-hdr-51B-header-only.hdr", "pixel data shorter than the header says"},
        {"image_codec-bmp-54B-header-only.bmp", "pixel data shorter than the header says"},
        {"image_codec-psd-40B-header-only.psd", "pixel data shorter than the header says"},
        {"image_codec-psd-no-channels-8192.psd", "pixel data shorter than the header says"},
        {"image_codec-ppm8-17B-header-only.ppm", "truncated samples"},
        {"image_codec-pnm-height-int-overflow.pgm", "bad PNM header"},
        {"image_codec-pnm-maxval-int-overflow.pgm", "bad PNM header"},
        {"image_codec-png-empty-idat-memcpy-null.png", "empty IDAT chunk"},
        {"image_codec-png-idat-length-1264M.png", "IDAT chunk longer than the data"},
        {"image_codec-bmp-unknown-compression-8192.bmp", "pixel data shorter than the header says"},
        {"image_codec-bmp-cut-header-8192.bmp", "pixel data shorter than the header says"},
        {"image_codec-jpeg-huffman-index257.jpg", nullptr},
        {"image_codec-jpeg-fill-byte-huffman-index257.jpg", nullptr},  // stb's JPEG reader takes it too
        {"image_codec-slow-208B.tga", "image too large (4096 x 47365)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = velmar::utils::read_file((crashes / c.file).c_str());
        // The peak is a high-water mark. Without the reset, a larger image decoded by an earlier
        // test would hide what this input allocates. The file is read beforehand so that its own
        // bytes are not counted as growth.
        velmar::utils::reset_peak_resident();
        const std::uint64_t before = velmar::utils::peak_resident_bytes();
        const auto start = std::chrono::steady_clock::now();
        const std::string reason = decode_reason(bytes);
        const auto took = std::chrono::steady_clock::now() - start;
        if (c.reason) {
            EXPECT_EQ(reason, c.reason);
        }
        // For rows with a null reason this is the check that the input was refused at all.
        EXPECT_NE(reason, "<decoded>");
        EXPECT_LT(took, std::chrono::milliseconds(50));
        // Allows 20 MiB of growth; the 4096 x 47365 image in the table would need about 740 MiB if
        // it were decoded.
        EXPECT_LT(velmar::utils::peak_resident_bytes() - before, 20u << 20);
    }
}

// The bounds of the compressed forms leave room for real files that compress very well: flat
// images from another encoder, run-length coded (TGA, HDR) and deflated (PNG).
TEST(ImageCodec, FlatCompressedImagesStillDecode) {
    const int side = 2048;
    // 16 MiB of zeros, which shrink to a tiny fraction in the file. A size check that compared the
    // file with the raw pixel count would wrongly refuse them.
    const std::vector<std::uint8_t> flat(static_cast<std::size_t>(side) * side * 4, 0);
    std::string tga, png;
    ASSERT_NE(stbi_write_tga_to_func(&append, &tga, side, side, 4, flat.data()), 0);
    ASSERT_NE(stbi_write_png_to_func(&append, &png, side, side, 4, flat.data(), side * 4), 0);
    const std::vector<float> dark(static_cast<std::size_t>(side) * 3, 0.0f);
    std::string hdr;
    // The HDR writer takes floats, three for each pixel, and this image is a single row of 2048
    // pixels.
    ASSERT_NE(stbi_write_hdr_to_func(&append, &hdr, side, 1, 3, dark.data()), 0);
    for (const std::string* file : {&tga, &png, &hdr}) {
        const Image img = decode_image_rgba(*file);
        // Only the width is compared because the heights differ: 2048 for TGA and PNG, 1 for HDR.
        EXPECT_EQ(img.meta.size.width, static_cast<std::uint64_t>(side));
    }
    // A header with a few bytes of pixels short is refused; whole, it decodes.
    std::string raw_tga;
    // A global switch of stb_image_write. Without run-length coding the pixel data has an exact
    // size, which the cut below relies on; it is set back to 1 for later writes.
    stbi_write_tga_with_rle = 0;
    ASSERT_NE(stbi_write_tga_to_func(&append, &raw_tga, 4, 3, 3, pattern(36).data()), 0);
    stbi_write_tga_with_rle = 1;
    EXPECT_EQ(decode_image_rgba(raw_tga).meta.size, (ImgSize{4, 3}));
    // The TGA header takes 18 bytes and the pixels 4 * 3 * 3 = 36, so this cut is exactly one byte
    // short.
    EXPECT_EQ(decode_reason(raw_tga.substr(0, 18 + 35)), "pixel data shorter than the header says");
}

TEST(ImageCodec, EightBitPnmIsScaledByItsMaxval) {
    EXPECT_EQ(decode_image_rgba(std::string("P5 2 1 255\n\x10\xf0")).data,
              (std::vector<std::uint8_t>{16, 16, 16, 255, 240, 240, 240, 255}));
    // With a maxval of 15 the samples 15, 0 and 5 become 255, 0 and 5 * 255 / 15 = 85. The length
    // 13 is needed because the second sample is a NUL.
    EXPECT_EQ(decode_image_rgba(std::string("P6\n1 1\n15\n\x0f\x00\x05", 13)).data,
              (std::vector<std::uint8_t>{255, 0, 85, 255}));
    EXPECT_EQ(decode_reason("P5\n2 1\n255\n\x10"), "truncated samples");
    // The maxval is the divisor of the scaling, so 0 has to be caught in the header.
    EXPECT_EQ(decode_reason("P5\n2 1\n0\n\x10\x10"), "bad PNM header");
    // The width does not fit in 32 bits. The samples are absent too, but the header must be
    // refused before their size is worked out from it.
    EXPECT_EQ(decode_reason("P6 99999999999 1 255\n"), "bad PNM header");
}

TEST(ImageCodec, SixteenBitImagesKeepTheirValues) {
    // Big-endian samples scaled by their maxval, in both kinds; a short file is refused.
    const std::string pgm = std::string("P5\n2 1\n1023\n") + std::string("\x03\xff\x01\xff", 4);
    // 0x03ff is 1023, the maxval, and gives 255; 0x01ff is 511 and gives 511 * 255 / 1023, about
    // 127.4, so 127.
    EXPECT_EQ(decode_image_rgba(pgm).data, (std::vector<std::uint8_t>{255, 255, 255, 255, 127, 127, 127, 255}));
    const std::string ppm = std::string("P6 1 1 # comment\n65535\n") + std::string("\xff\xff\x00\x00\x80\x00", 6);
    // The comment in the header must be skipped up to its newline. The last sample, 0x8000, rounds
    // to 128 as in the PGM test above.
    EXPECT_EQ(decode_image_rgba(ppm).data, (std::vector<std::uint8_t>{255, 0, 128, 255}));
    // Leaves five of the six sample bytes, so the blue sample has lost its low half.
    EXPECT_EQ(decode_reason(ppm.substr(0, ppm.size() - 1)), "truncated samples");
}

TEST(ImageCodec, LargeSixteenBitImagesKeepTheirValues) {
    // All-zero 16-bit samples must stay black: the read past the end showed up as stray values.
    const std::uint64_t side = 1024;
    std::string ppm = "P6\n" + std::to_string(side) + " " + std::to_string(side) + "\n65535\n";
    // Three samples of two bytes for each pixel, 6,291,456 bytes in all.
    ppm.append(side * side * 6, '\0');
    const Image img = decode_image_rgba(ppm);
    ASSERT_EQ(img.meta.size, (ImgSize{side, side}));
    std::uint64_t colour = 0;
    // Alpha is left out because it is 255 throughout. Bytes cannot be negative, so the sum is zero
    // only if all colour bytes are zero.
    for (std::size_t i = 0; i < img.data.size(); i += 4) colour += img.data[i] + img.data[i + 1] + img.data[i + 2];
    EXPECT_EQ(colour, 0u);
}

TEST(ImageCodec, JpegFromAnotherEncoderDecodes) {
    // A flat orange 16 x 8 JPEG from stb_image_write; JPEG is lossy, so within a few steps.
    std::vector<std::uint8_t> px(16 * 8 * 3);
    for (std::size_t i = 0; i < px.size(); i += 3) px[i] = 240, px[i + 1] = 120, px[i + 2] = 16;
    std::string jpg;
    ASSERT_NE(stbi_write_jpg_to_func(&append, &jpg, 16, 8, 3, px.data(), 95), 0);
    const Image img = decode_image_rgba(jpg);
    ASSERT_EQ(img.meta.size, (ImgSize{16, 8}));
    for (std::size_t i = 0; i < img.data.size(); i += 4) {
        // The margin of 4 covers the rounding of the colour conversion and the quantisation at
        // quality 95.
        EXPECT_NEAR(img.data[i], 240, 4);
        EXPECT_NEAR(img.data[i + 1], 120, 4);
        EXPECT_NEAR(img.data[i + 2], 16, 4);
        // Alpha is exact: JPEG carries none, so the decoder adds it.
        EXPECT_EQ(img.data[i + 3], 255);
    }
    // Forty bytes end inside the JPEG headers, long before any picture data.
    EXPECT_THROW((void)decode_image_rgba(jpg.substr(0, 40)), ImageDecodeError);
}
