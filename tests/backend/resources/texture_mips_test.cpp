/*
 * Tests the plain image side of mip levels: how many levels a size has, how large each one is,
 * point-sampled reduction, rectangle cuts and sample count bits. A gradient whose pixels carry
 * their own coordinates lets the copy tests read from a result where each pixel came from. The
 * tests share no state, and none of them makes a device.
 */
#include "backend/resources/texture_manager.hpp"
#include "backend/resources/texture_transfers.hpp"

#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

namespace px = utils::pixel;

// Each pixel's four bytes hold its column, its row, 7 and 255.
utils::Image gradient(std::uint64_t w, std::uint64_t h) {
    utils::Image image({w, h}, px::RGBA8);
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            auto* p = image.data.data() + y * image.meta.row_step + x * 4;
            // The casts wrap at 256, so a pixel names its place only in images up to 256 on a
            // side; the largest here is 100.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    return image;
}

// The longer side decides: 256 takes 8 halvings to reach 1, which makes 9 levels with the full
// size, and 257 rounds down to the same 9.
TEST(TextureMips, LevelCounts) {
    EXPECT_EQ(mip_level_count({1, 1}), 1u);
    EXPECT_EQ(mip_level_count({256, 100}), 9u);
    EXPECT_EQ(mip_level_count({257, 1}), 9u);
    EXPECT_EQ(mip_level_count({1024, 512}), 11u);
    EXPECT_THROW(mip_level_count({0, 16}), std::invalid_argument);
    EXPECT_THROW(mip_level_count({16, 0}), std::invalid_argument);
}

// At level 2 the height 3 / 4 would round down to 0 and is held at 1.
TEST(TextureMips, LevelSizesNeverReachZero) {
    EXPECT_EQ(mip_size({5, 3}, 0), (utils::ImgSize{5, 3}));
    EXPECT_EQ(mip_size({5, 3}, 1), (utils::ImgSize{2, 1}));
    EXPECT_EQ(mip_size({5, 3}, 2), (utils::ImgSize{1, 1}));
    EXPECT_EQ(mip_size({256, 128}, 2), (utils::ImgSize{64, 32}));
}

TEST(TextureMips, FillPointSamplesEveryFthPixel) {
    const auto source = gradient(100, 100);
    utils::Image target({25, 25}, px::RGBA8);
    ASSERT_TRUE(fill_img_mip_map(source, target, 2));
    // Level 2 is a factor of 4, so target pixel (5, 3) must be source pixel (20, 12); averaging
    // the block would give a column above 20.
    const auto* p = target.data.data() + 3 * target.meta.row_step + 5 * 4;
    EXPECT_EQ(p[0], 20);  // column 5 × 4
    EXPECT_EQ(p[1], 12);  // row 3 × 4

    velmar::test::ScopedCapture cap("device");
    utils::Image wrong({26, 25}, px::RGBA8);
    EXPECT_FALSE(fill_img_mip_map(source, wrong, 2));
    EXPECT_TRUE(cap.contains("MipMap Image Dimensions Doesn't Match correct in fill_img_mip_map", spdlog::level::err));
}

TEST(TextureMips, SubImageCutsTheRectangleAndRefusesOutside) {
    const auto source = gradient(8, 6);
    const auto cut = copy_sub_image(source, 2, 3, 4, 2);
    ASSERT_EQ(cut.meta.size, (utils::ImgSize{4, 2}));
    for (std::uint64_t y = 0; y < 2; ++y)
        for (std::uint64_t x = 0; x < 4; ++x) {
            const auto* p = cut.data.data() + y * cut.meta.row_step + x * 4;
            EXPECT_EQ(p[0], x + 2);
            EXPECT_EQ(p[1], y + 3);
        }
    EXPECT_NO_THROW(copy_sub_image(source, 4, 0, 4, 6));
    // 5 + 4 = 9 passes the width of 8, while 4 + 4 above just touches it.
    EXPECT_THROW(copy_sub_image(source, 5, 0, 4, 1), std::out_of_range);
    EXPECT_THROW(copy_sub_image(source, 0, 5, 1, 2), std::out_of_range);
    // In 32 bits 0xFFFFFFFF + 2 wraps to 1, which a plain comparison with the width would let
    // through.
    EXPECT_THROW(copy_sub_image(source, 0xFFFFFFFF, 0, 2, 1), std::out_of_range);
}

TEST(TextureMips, SampleBits) {
    EXPECT_EQ(to_sample_bits(1), texture::sample_bits::x1);
    EXPECT_EQ(to_sample_bits(4), texture::sample_bits::x4);
    EXPECT_EQ(to_sample_bits(64), texture::sample_bits::x64);
    // A count without a bit of its own falls back to x1 and does not throw.
    EXPECT_EQ(to_sample_bits(3), texture::sample_bits::x1);
}

}  // namespace
}  // namespace velmar::backend
