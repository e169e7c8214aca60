// PixelView::set_pixel.
#include "utils/images/pixel_view.hpp"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace pixel = velmar::utils::pixel;
using velmar::utils::Image;
using velmar::utils::ImageMetaData;
using velmar::utils::ImgSize;
using velmar::utils::PixelView;

namespace {
// Four different non-zero values, so that a swapped, missing or misplaced channel shows in the
// stored bytes.
const std::array<std::uint8_t, 4> rgba{10, 20, 30, 40};

// Returns a copy of n bytes starting at offset. There is no range check, so callers must keep
// offset + n within the image's data.
std::vector<std::uint8_t> bytes_at(const Image& img, std::size_t offset, std::size_t n) {
    return {img.data.begin() + static_cast<std::ptrdiff_t>(offset),
            img.data.begin() + static_cast<std::ptrdiff_t>(offset + n)};
}
}  // namespace

TEST(ImagePixelView, Bgra8StoresBgra) {
    Image img(ImgSize{4, 3}, pixel::BGRA8);
    PixelView view(img);
    view.set_pixel(rgba.data(), 2, 1);
    // Row 1 starts at the 16-byte step and column 2 is 8 bytes further in. The first and third
    // values change places and the fourth stays last.
    EXPECT_EQ(bytes_at(img, 1 * 16 + 2 * 4, 4), (std::vector<std::uint8_t>{30, 20, 10, 40}));
    // Nothing else is touched.
    std::size_t nonzero = 0;
    // Counting works because none of the four written values is zero and a new image is
    // zero-filled.
    for (auto b : img.data) nonzero += b != 0;
    EXPECT_EQ(nonzero, 4u);
}

TEST(ImagePixelView, Rgba8AndRgb24KeepOrder) {
    Image img(ImgSize{2, 2}, pixel::RGBA8);
    PixelView(img).set_pixel(rgba.data(), 1, 1);
    EXPECT_EQ(bytes_at(img, 12, 4), (std::vector<std::uint8_t>{10, 20, 30, 40}));

    Image rgb(ImgSize{5, 2}, pixel::RGB24);
    PixelView(rgb).set_pixel(rgba.data(), 4, 1);
    // The last pixel of the image: 15 + 4 × 3 = 27, so its three bytes end exactly at the buffer's
    // 30. The fourth value is not stored.
    EXPECT_EQ(bytes_at(rgb, 15 + 12, 3), (std::vector<std::uint8_t>{10, 20, 30}));
}

TEST(ImagePixelView, SmallFormats) {
    // Formats with fewer than four channels take the leading values and ignore the others.
    Image r8(ImgSize{3, 1}, pixel::R8);
    PixelView(r8).set_pixel(rgba.data(), 2, 0);
    EXPECT_EQ(r8.data, (std::vector<std::uint8_t>{0, 0, 10}));
    Image rg(ImgSize{2, 1}, pixel::RG8);
    PixelView(rg).set_pixel(rgba.data(), 1, 0);
    EXPECT_EQ(rg.data, (std::vector<std::uint8_t>{0, 0, 10, 20}));
    Image d8(ImgSize{1, 2}, pixel::D8);
    PixelView(d8).set_pixel(rgba.data(), 0, 1);
    EXPECT_EQ(d8.data, (std::vector<std::uint8_t>{0, 10}));
}

TEST(ImagePixelView, Yuv420PlanarWrites) {
    Image img(ImgSize{4, 4}, pixel::YUV420P);  // steps 4, 2, 2; chroma 2 rows
    PixelView view(img);
    view.set_pixel(rgba.data(), 3, 2);
    // Three values on a non-RGB layout are reversed: Y = 30, U = 20, V = 10.
    EXPECT_EQ(img.data[2 * 4 + 3], 30);
    // Plane 1 starts after 4 × 4 = 16 luma bytes. Pixel (3, 2) is halved to chroma column 1, row
    // 1, which gives byte 19 here and byte 23 in plane 2.
    EXPECT_EQ(img.data[16 + 1 * 2 + 1], 20);
    EXPECT_EQ(img.data[20 + 1 * 2 + 1], 10);
}

TEST(ImagePixelView, YuvaPlanarWrites) {
    Image img(ImgSize{4, 4}, pixel::YUVA420P);  // steps 8, 2, 2
    PixelView view(img);
    view.set_pixel(rgba.data(), 1, 3);
    // Four values on a non-RGBA layout: (third, second, first, fourth) = 30, 20, 10, 40; plane 0
    // holds the first two side by side, planes 1 and 2 one each.
    EXPECT_EQ(bytes_at(img, 3 * 8 + 1 * 2, 2), (std::vector<std::uint8_t>{30, 20}));
    // Plane 0 takes 8 × 4 = 32 bytes and plane 1 another 4, hence the starts 32 and 36. Pixel (1,
    // 3) falls on chroma column 0, row 1.
    EXPECT_EQ(img.data[32 + 1 * 2 + 0], 10);
    EXPECT_EQ(img.data[36 + 1 * 2 + 0], 40);
}

TEST(ImagePixelView, OddSizedChromaIsNotOverrun) {
    // YUV420P 5 × 5: chroma planes of 2 rows, so row 4 has no stored chroma; the buffer ends at 37.
    Image img(ImgSize{5, 5}, pixel::YUV420P);
    PixelView view(img);
    view.set_pixel(rgba.data(), 4, 4);
    EXPECT_EQ(img.data[4 * 5 + 4], 30);
    // Row 4 maps to chroma row 2, but rows 0 and 1 are the stored ones. Unchecked, the plane 1
    // write would land at 25 + 6 + 2 = 33, inside plane 2, and the plane 2 write at 39, past the
    // end.
    for (std::size_t i = 25; i < 37; ++i) EXPECT_EQ(img.data[i], 0) << i;
    view.set_pixel(rgba.data(), 4, 3);
    EXPECT_EQ(img.data[25 + 1 * 3 + 2], 20);
    // Byte 36 is the last one of the buffer, so this covers the furthest chroma position that is
    // stored.
    EXPECT_EQ(img.data[31 + 1 * 3 + 2], 10);
}

TEST(ImagePixelView, GivenStepsAreUsed) {
    // A row needs 8 bytes and the step is 12, so the second row starts at 12. A view that worked
    // out its own step would write at 8 + 4 instead of 12 + 4.
    Image img(ImageMetaData(ImgSize{2, 2}, pixel::BGRA8, {12}), std::vector<std::uint8_t>(24));
    PixelView(img).set_pixel(rgba.data(), 1, 1);
    EXPECT_EQ(bytes_at(img, 12 + 4, 4), (std::vector<std::uint8_t>{30, 20, 10, 40}));
}

TEST(ImagePixelView, RejectsPixelsOutsideTheImage) {
    Image img(ImgSize{4, 3}, pixel::RGBA8);
    PixelView view(img);
    try {
        // Columns run from 0 to 3, so this is the first one outside.
        view.set_pixel(rgba.data(), 4, 0);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Pixel (4, 0) Outside Image of 4 x 3");
    }
    EXPECT_THROW(view.set_pixel(rgba.data(), 0, 3), std::out_of_range);
    EXPECT_THROW(view.set_pixel(rgba.data(), 0xFFFFFFFFu, 0xFFFFFFFFu), std::out_of_range);
    // The refusals come before any write, so the image is still zero-filled.
    for (auto b : img.data) EXPECT_EQ(b, 0);
    Image empty;
    EXPECT_THROW(PixelView(empty).set_pixel(rgba.data(), 0, 0), std::out_of_range);
}

TEST(ImagePixelView, RefusesWideChannels) {
    // One wide channel is enough to refuse the format: the depth-stencil ones have an 8-bit
    // channel too, beside a wider one.
    for (const auto& f : {pixel::RGBA16, pixel::BGRA32F, pixel::R16, pixel::D16S8, pixel::D24S8, pixel::D32FS8}) {
        Image img(ImgSize{2, 2}, f);
        // Built outside the try block, as the view itself accepts such formats and the refusal
        // belongs to set_pixel.
        PixelView view(img);
        try {
            view.set_pixel(rgba.data(), 0, 0);
            FAIL() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "set_pixel Supports Channels of at most 8 Bits");
        }
        for (auto b : img.data) EXPECT_EQ(b, 0);
    }
}

TEST(ImagePixelView, SpanOverloadChecksValueCount) {
    Image img(ImgSize{1, 1}, pixel::RGBA8);
    PixelView view(img);
    const std::array<std::uint8_t, 3> three{1, 2, 3};
    // The span carries its length, so three values for four channels can be refused. The pointer
    // overload has no count to check.
    EXPECT_THROW(view.set_pixel(three, 0, 0), std::invalid_argument);
    view.set_pixel(rgba, 0, 0);
    EXPECT_EQ(img.data, (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST(ImagePixelView, ShortBufferAndReallocation) {
    Image img(ImgSize{2, 2}, pixel::RGBA8);
    img.data.resize(15);
    // The braces matter: PixelView(img) as a whole statement would declare a variable named img
    // instead of building a view of the image.
    EXPECT_THROW(PixelView{img}, std::invalid_argument);

    Image ok(ImgSize{2, 2}, pixel::RGBA8);
    PixelView view(ok);
    ok.data = std::vector<std::uint8_t>(4);  // replaced by a short vector behind the view's back
    EXPECT_THROW(view.set_pixel(rgba.data(), 1, 1), std::invalid_argument);
    ok.data = std::vector<std::uint8_t>(16);  // replaced by a vector of the right size
    // The same view works again after the vector was replaced, so it must not keep a pointer to
    // the old storage. The size is checked at each write.
    view.set_pixel(rgba.data(), 1, 1);
    EXPECT_EQ(bytes_at(ok, 12, 4), (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST(ImagePixelView, BitFieldsLeastSignificantFirst) {
    // A 5-6-5 packed format: R in bits 0-4, G in 5-10 (spilling into the next byte), B in 11-15.
    pixel::Format f565 = pixel::RGB24;
    f565.bytes_per_group = 2;
    f565.bits = {5, 6, 5};
    Image img(ImgSize{2, 1}, f565);
    ASSERT_EQ(img.data.size(), 4u);
    const std::uint8_t v[3] = {0xFF, 0x3F, 0x00};  // 0xFF is cut to the field's 5 bits
    PixelView(img).set_pixel(v, 1, 0);
    // R gives 0x001F and G gives 0x3F << 5 = 0x07E0, together 0x07FF, stored with the low byte
    // first.
    EXPECT_EQ(img.data, (std::vector<std::uint8_t>{0, 0, 0xFF, 0x07}));

    // Bits outside the written fields keep their value.
    pixel::Format f32 = pixel::RG8;
    f32.bytes_per_group = 1;
    f32.bits = {3, 2};
    Image small(ImgSize{1, 1}, f32);
    small.data[0] = 0xFF;
    const std::uint8_t zero[2] = {0, 0};
    PixelView(small).set_pixel(zero, 0, 0);
    // The two fields cover bits 0 to 4, so clearing them leaves the top three bits of 0xFF.
    EXPECT_EQ(small.data[0], 0xE0);
    const std::uint8_t some[2] = {5, 2};
    PixelView(small).set_pixel(some, 0, 0);
    EXPECT_EQ(small.data[0], 0xE0 | 5 | (2 << 3));
}
