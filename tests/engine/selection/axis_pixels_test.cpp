/*
 * Checks the two steps that turn a pixel into an axis hit, each on its own. One-pixel images of
 * several formats go through pixel_to_rgba and must give four 8-bit channels. Fixed channel values
 * then go through AxisDraw3D::classify, which must answer with one axis or none.
 */
#include "engine/selection/axis_draw.hpp"
#include "engine/core/pixel_rgba.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmar::engine {
namespace {

utils::Image one_pixel(const utils::pixel::Format& format, std::vector<std::uint8_t> bytes) {
    utils::Image image({1, 1}, format);
    // Fits the bytes to the size the image allocated for its format; short input gets trailing
    // zeros.
    bytes.resize(image.data.size(), 0);
    image.data = std::move(bytes);
    return image;
}

TEST(PixelToRgba, EveryChannelCountAndOrder) {
    using namespace utils::pixel;
    struct Case {
        const char* name;
        Format format;
        std::vector<std::uint8_t> bytes;
        std::array<std::uint8_t, 4> rgba;
    };
    // Absent colours read as 0 and absent alpha as 255. A 16-bit channel keeps the second byte of
    // its pair, so 0x00, 0x12 gives 0x12.
    const Case cases[] = {
        {"RGBA8", RGBA8, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"BGRA8", BGRA8, {10, 20, 30, 40}, {30, 20, 10, 40}},
        {"RGBA16 top bytes", RGBA16, {0x00, 0x12, 0xFF, 0x34, 0x00, 0x56, 0x00, 0x78}, {0x12, 0x34, 0x56, 0x78}},
        {"RGB24", RGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {"RG8", RG8, {5, 6}, {5, 6, 0, 255}},
        {"R8", R8, {9}, {9, 0, 0, 255}},
        {"D24S8", D24S8, {0x00, 0x00, 0xAB, 0x07}, {0xAB, 0x07, 0, 255}},
        {"YUV444P planes", YUV444P, {7, 8, 9}, {9, 8, 7, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(pixel_to_rgba(one_pixel(c.format, c.bytes)), c.rgba) << c.name;
}

TEST(AxisHitColours, RedWinsOverGreenThenBlue) {
    struct Case {
        std::array<std::uint8_t, 4> rgba;
        bool x, y, z;
    };
    // White at alpha 240 fails the alpha condition on red and falls through to green, hence x.
    const Case cases[] = {
        {{255, 255, 0, 255}, false, true, false},  // red and green: y
        {{0, 255, 0, 255}, true, false, false},
        {{0, 0, 255, 255}, false, false, true},
        {{255, 0, 0, 240}, false, false, false},   // alpha not above 240
        {{255, 255, 255, 240}, true, false, false},
        {{240, 240, 240, 255}, false, false, false},
        {{0, 0, 0, 0}, false, false, false},
    };
    for (const auto& c : cases) {
        const auto axes = AxisDraw3D::classify(c.rgba);
        EXPECT_EQ(axes.x, c.x);
        EXPECT_EQ(axes.y, c.y);
        EXPECT_EQ(axes.z, c.z);
    }
}

}  // namespace
}  // namespace velmar::engine
