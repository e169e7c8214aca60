// utils::Image construction, buffer checks, plane starts, row copies and flips.
#include "utils/images/image.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace pixel = velmar::utils::pixel;
using velmar::utils::copy_plane_rows;
using velmar::utils::flip_vertical;
using velmar::utils::Image;
using velmar::utils::ImageMetaData;
using velmar::utils::ImgSize;

namespace {
std::vector<std::uint8_t> iota_bytes(std::size_t n, std::uint8_t first = 1) {
    std::vector<std::uint8_t> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}
}  // namespace

TEST(ImageContainer, ConstructionZeroFills) {
    const Image img(ImgSize{3, 2}, pixel::RGBA8);
    EXPECT_EQ(img.meta.size, (ImgSize{3, 2}));
    EXPECT_TRUE(img.meta.format == pixel::RGBA8);
    EXPECT_EQ(img.meta.row_step, 12u);
    ASSERT_EQ(img.data.size(), 24u);
    for (auto b : img.data) EXPECT_EQ(b, 0);
    const Image empty;
    EXPECT_TRUE(empty.data.empty());
    EXPECT_EQ(empty.meta.size, (ImgSize{0, 0}));
    EXPECT_EQ(empty.buffer_size(), 0u);
}

TEST(ImageContainer, FromMetadataAndVectorChecksTheSize) {
    const ImageMetaData meta(ImgSize{5, 5}, pixel::YUV420P);
    auto bytes = iota_bytes(37);
    const std::uint8_t* storage = bytes.data();
    const Image img(meta, std::move(bytes));
    EXPECT_EQ(img.data.data(), storage);  // taken over, not copied
    EXPECT_EQ(img.data.size(), 37u);

    // A larger buffer (e.g. padding after the planes) is accepted.
    EXPECT_NO_THROW(Image(meta, iota_bytes(64)));

    // A short buffer is rejected with a clear message, and the vector is left to the caller.
    auto short_bytes = iota_bytes(36);
    try {
        Image bad(meta, std::move(short_bytes));
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Image Buffer Smaller than Image Size (37 bytes needed, 36 held)");
    }
    EXPECT_EQ(short_bytes.size(), 36u);
    EXPECT_THROW(Image(ImageMetaData(ImgSize{1, 1}, pixel::RGBA8), {}), std::invalid_argument);
}

TEST(ImageContainer, CopyAndMove) {
    Image a(ImgSize{2, 2}, pixel::RGB24);
    a.data[0] = 7;
    Image b = a;
    EXPECT_EQ(b.data, a.data);
    EXPECT_EQ(b.meta.row_step, a.meta.row_step);
    b.data[0] = 9;
    EXPECT_EQ(a.data[0], 7);
    Image c = std::move(b);
    EXPECT_EQ(c.data[0], 9);
    EXPECT_EQ(c.data.size(), 12u);
}

TEST(ImageContainer, PlaneStarts) {
    Image yuv(ImgSize{5, 5}, pixel::YUV420P);
    EXPECT_EQ(yuv.plane_data(0), yuv.data.data());
    EXPECT_EQ(yuv.plane_data(1), yuv.data.data() + 25);
    EXPECT_EQ(yuv.plane_data(2), yuv.data.data() + 31);
    Image padded(ImageMetaData(ImgSize{4, 4}, pixel::YUVA420P, {16, 4, 8}), std::vector<std::uint8_t>(64 + 8 + 16));
    EXPECT_EQ(padded.plane_data(1), padded.data.data() + 64);
    EXPECT_EQ(padded.plane_data(2), padded.data.data() + 72);
    Image rgba(ImgSize{2, 2}, pixel::RGBA8);
    for (std::size_t p = 0; p < 5; ++p) EXPECT_EQ(rgba.plane_data(p), rgba.data.data());

    // A buffer shrunk behind the image's back is caught where it is used.
    yuv.data.resize(30);
    EXPECT_THROW(yuv.plane_data(1), std::invalid_argument);
    EXPECT_THROW(yuv.check_buffer(), std::invalid_argument);
}

TEST(ImageContainerDeathTest, PlaneIndexPrecondition) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Image rgba(ImgSize{2, 2}, pixel::RGBA8);
    EXPECT_DEATH(rgba.plane_data(5), "");
    Image yuv(ImgSize{2, 2}, pixel::YUV420P);
    EXPECT_DEATH(yuv.plane_data(3), "");
}

TEST(ImageContainer, CopyRowsEqualStepsIsOneBlock) {
    const auto src = iota_bytes(12);
    std::vector<std::uint8_t> dst(12, 0xEE);
    copy_plane_rows(ImgSize{2, 3}, 4, src, 4, dst);
    EXPECT_EQ(dst, src);
}

TEST(ImageContainer, CopyRowsBetweenDifferentSteps) {
    // Steps 8 and 6: 6 bytes a row; the source's last two bytes of each row stay behind.
    const auto src = iota_bytes(24);
    std::vector<std::uint8_t> dst(18, 0xEE);
    copy_plane_rows(ImgSize{1, 3}, 8, src, 6, dst);
    const std::vector<std::uint8_t> want = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22};
    EXPECT_EQ(dst, want);

    // Narrow into wide: the rest of each destination row keeps its bytes.
    std::vector<std::uint8_t> wide(24, 0xEE);
    copy_plane_rows(ImgSize{1, 3}, 6, want, 8, wide);
    const std::vector<std::uint8_t> want_wide = {1,  2,  3,  4,  5,  6,  0xEE, 0xEE, 9,  10, 11, 12,
                                                 13, 14, 0xEE, 0xEE, 17, 18, 19, 20, 21, 22, 0xEE, 0xEE};
    EXPECT_EQ(wide, want_wide);
}

TEST(ImageContainer, CopyRowsChecksBuffersBeforeCopying) {
    const auto src = iota_bytes(24);
    std::vector<std::uint8_t> dst(17, 0xEE);  // one byte short of 3 × 6
    try {
        copy_plane_rows(ImgSize{1, 3}, 8, src, 6, dst);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Dest Image buffer Not Sufficient");
    }
    for (auto b : dst) EXPECT_EQ(b, 0xEE);
    // A short source is refused as well (rather than read past its end).
    std::vector<std::uint8_t> dst2(18, 0xEE);
    EXPECT_THROW(copy_plane_rows(ImgSize{1, 3}, 8, gsl::span<const std::uint8_t>(src.data(), 23), 6, dst2),
                 std::invalid_argument);
    for (auto b : dst2) EXPECT_EQ(b, 0xEE);
    // Nothing to copy.
    EXPECT_NO_THROW(copy_plane_rows(ImgSize{0, 0}, 0, {}, 0, {}));
}

TEST(ImageContainer, FlipVertical) {
    Image src(ImgSize{2, 3}, pixel::RGBA8);
    src.data = iota_bytes(24);
    Image dst(src.meta, std::vector<std::uint8_t>(24));
    EXPECT_TRUE(flip_vertical(src, dst));
    for (int row = 0; row < 3; ++row) {
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(dst.data[(2 - row) * 8 + b], src.data[row * 8 + b]);
        }
    }
    // In place, twice, gives the original back.
    Image same = src;
    EXPECT_TRUE(flip_vertical(same, same));
    EXPECT_EQ(same.data, dst.data);
    EXPECT_TRUE(flip_vertical(same, same));
    EXPECT_EQ(same.data, src.data);

    // A destination whose vector was shrunk is refused, not overrun.
    dst.data.resize(10);
    EXPECT_THROW(flip_vertical(src, dst), std::invalid_argument);
}

TEST(ImageContainerDeathTest, FlipPreconditions) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Image src(ImgSize{2, 3}, pixel::RGBA8);
    Image other_size(ImgSize{2, 4}, pixel::RGBA8);
    Image other_format(ImgSize{2, 3}, pixel::BGRA8);
    Image other_steps(ImageMetaData(ImgSize{2, 3}, pixel::RGBA8, {16}), std::vector<std::uint8_t>(48));
    EXPECT_DEATH(flip_vertical(src, other_size), "");
    EXPECT_DEATH(flip_vertical(src, other_format), "");
    EXPECT_DEATH(flip_vertical(src, other_steps), "");
}
