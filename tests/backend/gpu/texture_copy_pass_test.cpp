// GPU texture copies: exact same-size copies, bilinear stretching, depth into depth, blending,
// and the copier's own target.
#include "backend/core/backend_errors.hpp"
#include "backend/passes/texture_copy_pass.hpp"
#include "pass_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace velmar::backend {
namespace {

using tex_utils::TextureCopyPass;
using test::rgba;

// Adds an upload step to the pass fixture, so tests can start from a colour texture with known
// pixels.
class TextureCopyPassTest : public test::PassTest {
protected:
    // The texture takes its size from the image, so the update that follows never has to resize
    // it.
    std::shared_ptr<Texture> uploaded(const utils::Image& image) {
        auto texture = colour_texture(image.meta.size);
        context->update_texture(texture, image);
        return texture;
    }
};

TEST_F(TextureCopyPassTest, SameSizeColourCopyIsExact) {
    TextureCopyPass copier(*device);
    // Waiting before the first copy must return at once instead of blocking on work that was never
    // submitted.
    copier.wait();  // nothing copied yet
    EXPECT_FALSE(copier.target());
    const utils::Image source = test::pattern(8, 4, 9);
    // With equal sizes each target texel centre falls on one source texel centre, so no filtering
    // may creep in and the comparison can be exact.
    copier.copy(uploaded(source), {8, 4});
    copier.wait();
    const utils::Image result = read(copier.target());
    for (std::uint64_t y = 0; y < 4; ++y)
        for (std::uint64_t x = 0; x < 8; ++x)
            ASSERT_EQ(test::pixel_at(result, x, y), test::pixel_at(source, x, y)) << x << "," << y;
}

// Bilinear with repeat addressing at the texel-centre positions of the 4 x 4 target.
double expected_channel(const utils::Image& source, int channel, std::uint64_t x, std::uint64_t y) {
    const auto texel = [&](int tx, int ty) {
        // Adding 2 before the remainder keeps index -1 from staying negative, as % keeps the sign
        // in C++: -1 becomes 1 and 2 becomes 0, which is repeat addressing for a 2 x 2 source.
        tx = (tx + 2) % 2;
        ty = (ty + 2) % 2;
        return double(source.data[ty * source.meta.row_step + tx * 4 + channel]);
    };
    // Maps a target texel centre into source texels. For x = 0, u is 0.5 / 4 * 2 - 0.5 = -0.25, so
    // x0 is -1 and fx is 0.75: a quarter comes from the wrapped column 1 and three quarters from
    // column 0. With the values of the test below, the red channel at (0, 0) blends 50 and 60 from
    // the two rows into 52.5.
    const double u = (x + 0.5) / 4 * 2 - 0.5, v = (y + 0.5) / 4 * 2 - 0.5;
    const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
    const double fx = u - x0, fy = v - y0;
    return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
           (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
}

TEST_F(TextureCopyPassTest, UpscaleIsBilinear) {
    utils::Image source({2, 2}, utils::pixel::RGBA8);
    const std::uint8_t values[4][4] = {{0, 0, 0, 255}, {200, 40, 0, 255}, {0, 200, 80, 255}, {240, 240, 240, 255}};
    // Index i goes to row i / 2 and column i % 2. The row offset uses row_step, so the code does
    // not depend on rows being tightly packed.
    for (int i = 0; i < 4; ++i)
        std::memcpy(source.data.data() + (i / 2) * source.meta.row_step + (i % 2) * 4, values[i], 4);
    TextureCopyPass copier(*device);
    copier.copy(uploaded(source), {4, 4});
    copier.wait();
    const utils::Image result = read(copier.target());
    for (std::uint64_t y = 0; y < 4; ++y)
        for (std::uint64_t x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(result.data[y * result.meta.row_step + x * 4 + c], expected_channel(source, c, x, y), 1.0)
                    << x << "," << y << " channel " << c;
}

TEST_F(TextureCopyPassTest, DepthCopyWritesTheRedChannelIntoDepth) {
    auto source = depth_texture({4, 4}, "source depth");
    // 0.375 is 3/8 and has an exact float representation, so the value can be expected back
    // without rounding.
    clear_depth(source, 0.375);
    auto target = depth_texture({4, 4}, "target depth");
    TextureCopyPass copier(*device);
    copier.copy_into(source, target);
    copier.wait();
    // A target passed to copy_into also becomes what target() returns.
    EXPECT_EQ(copier.target(), target);
    const utils::Image result = read(target);
    for (std::uint64_t y = 0; y < 4; ++y)
        for (std::uint64_t x = 0; x < 4; ++x) {
            float depth = 0;
            std::memcpy(&depth, result.data.data() + y * result.meta.row_step + x * 4, 4);
            ASSERT_FLOAT_EQ(depth, 0.375f) << x << "," << y;
        }
}

TEST_F(TextureCopyPassTest, CopyOfADepthSourceIsRefusedClearly) {
    velmar::test::ScopedCapture log("backend");
    TextureCopyPass copier(*device);
    EXPECT_THROW(copier.copy(depth_texture({4, 4}), {4, 4}), excpt::InvalidConfigError);
    EXPECT_TRUE(log.contains("Texture Copy of Depth Source needs copy_into with a Depth Target", spdlog::level::err));
    // The refusal comes before a target is made, and the wait that follows must still return.
    EXPECT_FALSE(copier.target());
    copier.wait();
}

TEST_F(TextureCopyPassTest, OwnTargetIsKeptPerSize) {
    TextureCopyPass copier(*device);
    auto source = uploaded(test::pattern(4, 4));
    copier.copy(source, {4, 4});
    // Holding the pointer keeps the first target alive after the size changes. Its address
    // therefore cannot be reused for the new one, and its content can still be checked further
    // down.
    const auto first = copier.target();
    copier.copy(source, {4, 4});
    EXPECT_EQ(copier.target(), first);
    copier.copy(source, {2, 2});
    EXPECT_NE(copier.target(), first);
    EXPECT_EQ(copier.target()->name, "Texture Copy Target Texture");
    EXPECT_EQ(test::pixel_at(read(first), 3, 1), test::pixel_at(test::pattern(4, 4), 3, 1));

    // A texture given to copy_into stays the current target, so a later copy of the same size goes
    // on using it rather than making one of the pass's own. Callers who keep such a texture have
    // to expect later copies to land in it.
    auto given = colour_texture({4, 4});
    copier.copy_into(source, given);
    copier.copy(source, {4, 4});
    EXPECT_EQ(copier.target(), given);
}

TEST_F(TextureCopyPassTest, BlendLaysTheSourceOverTheTarget) {
    utils::Image half({4, 4}, utils::pixel::RGBA8);
    for (std::uint64_t i = 0; i < 16; ++i) {
        const std::uint8_t px[4] = {255, 0, 0, 128};
        std::memcpy(half.data.data() + (i / 4) * half.meta.row_step + (i % 4) * 4, px, 4);
    }
    auto source = uploaded(half);
    auto target = colour_texture({4, 4});
    TextureCopyPass copier(*device);

    clear(target, {0, 0, 1, 1});
    copier.copy_into(source, target, TextureCopyPass::Blend{true, SrcAlpha, InvSrcAlpha, SrcAlpha, InvSrcAlpha});
    copier.wait();
    const utils::Image blended = read(target);
    // Skips one row and one four-byte pixel, which makes this the pixel at (1, 1).
    const std::uint8_t* p = blended.data.data() + blended.meta.row_step + 4;
    // Alpha 128 weights the source with 128/255 and the target with 127/255. Red gives 255 *
    // 128/255 = 128, and the blue already in the target drops to 255 * 127/255 = 127.
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_NEAR(p[1], 0, 1);
    EXPECT_NEAR(p[2], 127, 1);

    // A blend block that is off clears and replaces.
    clear(target, {0, 0, 1, 1});
    copier.copy_into(source, target, TextureCopyPass::Blend{false, SrcAlpha, InvSrcAlpha, SrcAlpha, InvSrcAlpha});
    copier.wait();
    // The alpha of 128 must arrive unchanged too, which shows that the factors in the block were
    // ignored.
    EXPECT_EQ(test::pixel_at(read(target), 2, 2), rgba(255, 0, 0, 128));
}

}  // namespace
}  // namespace velmar::backend
