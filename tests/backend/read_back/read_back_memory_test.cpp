// What a small read-back costs in memory: every byte asked of operator new while it runs is
// counted, on all threads, so a read that stages the whole texture shows at once.
#include "backend/core/device_context.hpp"
#include "../gpu/device_fixture.hpp"

#include <gtest/gtest.h>

#include "support/counted_new.hpp"

#include <atomic>
#include <cstddef>

namespace {

std::atomic<std::size_t> allocated_bytes{0};

void count_bytes(std::size_t size) { allocated_bytes.fetch_add(size, std::memory_order_relaxed); }

}  // namespace

namespace velmar::backend {
namespace {

using test::pattern;
using test::pixel_at;

class ReadBackMemoryTest : public test::DeviceTest {};

TEST_F(ReadBackMemoryTest, SmallRectanglesReadOnlyTheirPixelsIntoReusedMemory) {
    velmar::test::set_allocation_hook(count_bytes);
    auto context = device->create_immediate_context();
    constexpr std::uint64_t side = 1024;
    auto texture = context->create_texture(
        "big", TextureDesc{true, utils::ImageMetaData({side, side}, utils::pixel::RGBA8),
                           texture::target_type::texture_2d, texture::sample_bits::x1},
        false);
    const auto image = pattern(side, side);
    context->update_texture(texture, image);

    struct Case {
        std::uint32_t x, y, width, height;
    };
    // A 1 x 1 read first, a larger one that grows the stage, and a 1 x 1 read again in it.
    for (const Case c : {Case{300, 700, 1, 1}, Case{1000, 3, 24, 16}, Case{5, 1023, 1, 1}}) {
        const std::size_t before = allocated_bytes.load();
        const auto read = context->read_sub_image_view(texture->views.at(0), {c.x, c.y, 0}, c.width, c.height, 1);
        const std::size_t used = allocated_bytes.load() - before;
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0]->meta.size, (utils::ImgSize{c.width, c.height}));
        EXPECT_EQ(pixel_at(*read[0], 0, 0), pixel_at(image, c.x, c.y));
        EXPECT_EQ(pixel_at(*read[0], c.width - 1, c.height - 1), pixel_at(image, c.x + c.width - 1, c.y + c.height - 1));
        // The level alone is 4 MiB; a few kilobytes of bookkeeping and the rectangle are allowed.
        EXPECT_LT(used, std::size_t{64} << 10) << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
    }
}

}  // namespace
}  // namespace velmar::backend
