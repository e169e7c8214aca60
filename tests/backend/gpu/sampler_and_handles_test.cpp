/*
 * Exercises sampler records and the texture handles that use them on a D3D11 device supplied by
 * the shared fixture. The sampler tests call the manager directly: they create, update and drop
 * records and look the state object up by id, once while a second thread does lookups. The handle
 * tests create textures and samplers through an immediate context, wrap the resulting records and
 * then work through the wrappers, so a resize or new sampler setting has to show up through the
 * handle. A record's lifetime is what keeps its id valid, so ids needed after a release are copied
 * out first.
 */
#include "backend/resources/sampler_manager.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "backend/wrappers/texture_wraps.hpp"
#include "device_fixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;
namespace px = utils::pixel;

using SamplerManagerTest = test::DeviceTest;

// D3D11 sampler states are immutable, so an update has to put a new state object behind the old
// id. That is why state(first->id) is asked for again after the update.
TEST_F(SamplerManagerTest, IdsStartAtOneAndUpdatesKeepThem) {
    auto& samplers = dx().samplers;
    auto first = samplers.create_sampler(SamplerDesc{});
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->desc(), SamplerDesc{});
    D3D11_SAMPLER_DESC d{};
    samplers.state(first->id)->GetDesc(&d);
    EXPECT_EQ(d.Filter, D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT);

    SamplerDesc changed;
    changed.mag_filter = 0;
    changed.address_mode_u = 2;
    samplers.update_sampler(first->id, changed);
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(first->desc(), changed);
    samplers.state(first->id)->GetDesc(&d);
    EXPECT_EQ(d.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);

    // A refused update must leave the stored description as it was, so the record is compared with
    // the last good one right after the throw.
    SamplerDesc bad;
    bad.address_mode_w = 9;
    EXPECT_THROW(samplers.update_sampler(first->id, bad), excpt::InvalidConfigError);
    EXPECT_EQ(first->desc(), changed);
    EXPECT_THROW(samplers.create_sampler(bad), excpt::InvalidConfigError);
    EXPECT_EQ(samplers.create_sampler(SamplerDesc{})->id, 2);  // the failed creation took no id
    // The description is valid here, so the exception can come from nothing but the unknown id.
    EXPECT_THROW(samplers.update_sampler(77, changed), std::out_of_range);
}

TEST_F(SamplerManagerTest, ReleaseRemovesTheEntry) {
    auto& samplers = dx().samplers;
    auto s = samplers.create_sampler(SamplerDesc{});
    // Both values are copied before the reset, because s no longer points to a record afterwards.
    // The copied getter outlives the record and must fail its lookup instead of handing out a
    // stale state.
    const auto id = s->id;
    const auto getter = s->getter;
    s.reset();
    EXPECT_FALSE(samplers.contains(id));
    EXPECT_THROW(getter(), std::out_of_range);
}

TEST_F(SamplerManagerTest, LookupsRaceCreationAndRemoval) {
    auto& samplers = dx().samplers;
    // This handle stays alive for the whole test, so lookups of its id must succeed whatever is
    // inserted or erased around it.
    auto kept = samplers.create_sampler(SamplerDesc{});
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop.load()) EXPECT_TRUE(samplers.state(kept->id));
    });
    for (int i = 0; i < 200; ++i) samplers.create_sampler(SamplerDesc{}).reset();
    // The flag has to be set before the join; otherwise the reader would loop on and the join
    // would never return.
    stop = true;
    reader.join();
}

using TextureHandleTest = test::DeviceTest;

TEST_F(TextureHandleTest, HandlesWorkThroughTheImmediateContext) {
    auto ctx = device->create_immediate_context();
    auto sampler = std::make_shared<SamplerWrapImpl>(device.get(), ctx->create_sampler(SamplerDesc{}));
    auto record = ctx->create_texture("tex", {false, utils::ImageMetaData({8, 4}, px::RGBA8),
                                              texture::target_type::texture_2d, texture::sample_bits::x1},
                                      false);
    impl::Texture2DWrapImpl handle(device.get(), record, sampler);
    handle.rename("renamed");
    EXPECT_EQ(handle.name(), "renamed");
    EXPECT_FALSE(handle.is_cube_map());
    EXPECT_EQ(handle.get_sampler(), sampler);
    EXPECT_EQ(handle.sampler_desc(), SamplerDesc{});

    SamplerDesc linear;
    linear.mipmap_mode = 1;
    // The change is made on the sampler wrapper, not on the handle. The handle shares that
    // wrapper, so it must report the new description without being told.
    sampler->update(linear);
    EXPECT_EQ(handle.sampler_desc(), linear);

    // 20 x 10 differs from the 8 x 4 the record was created with, so this update also has to
    // resize the texture behind the same handle.
    const auto image = test::pattern(20, 10);
    handle.update(image);
    EXPECT_EQ(handle.metadata().size, (utils::ImgSize{20, 10}));
    auto read = handle.read();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->data, image.data);

    handle.set_sampler(nullptr);
    EXPECT_THROW(handle.sampler_desc(), std::logic_error);
}

TEST_F(TextureHandleTest, CubeHandleUpdatesAndReadsSixFaces) {
    auto ctx = device->create_immediate_context();
    auto record = ctx->create_texture("cube", {false, utils::ImageMetaData({4, 4}, px::RGBA8),
                                               texture::target_type::cube_map, texture::sample_bits::x1},
                                      false);
    impl::TextureCubeWrapImpl handle(device.get(), record, nullptr);
    EXPECT_TRUE(handle.is_cube_map());
    std::array<utils::Image, 6> faces;
    // The face index is passed as the pattern's third argument, so that faces stored or read in
    // the wrong order show up as different bytes.
    for (int f = 0; f < 6; ++f) faces[f] = test::pattern(4, 4, static_cast<std::uint8_t>(f));
    handle.update(faces);
    auto read = handle.read();
    ASSERT_EQ(read.size(), 6u);
    for (int f = 0; f < 6; ++f) EXPECT_EQ(read[f]->data, faces[f].data);
}

// With the last argument false, the D24S8 format by itself leads to the depth binding; with it
// true, an RGBA8 texture becomes a render target. The flags are compared whole, so an extra shader
// resource bit would fail too.
TEST_F(TextureHandleTest, DepthFormatsMakeDepthTextures) {
    auto ctx = device->create_immediate_context();
    auto depth = ctx->create_texture("depth", {false, utils::ImageMetaData({8, 8}, px::D24S8),
                                               texture::target_type::texture_2d, texture::sample_bits::x1},
                                     false);
    auto target = ctx->create_texture("target", {false, utils::ImageMetaData({8, 8}, px::RGBA8),
                                                 texture::target_type::texture_2d, texture::sample_bits::x1},
                                      true);
    D3D11_TEXTURE2D_DESC d{};
    dx().textures.resource(depth->id)->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_DEPTH_STENCIL));
    dx().textures.resource(target->id)->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_RENDER_TARGET));
}

}  // namespace
}  // namespace velmar::backend
