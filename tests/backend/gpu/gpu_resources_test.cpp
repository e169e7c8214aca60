/*
 * Creates buffers, textures and views straight on the Direct3D device and reads their descriptions
 * back with GetDesc to see what was really made. Descriptions are also checked before any texture
 * exists, since building one and creating from it are separate steps and only the second is
 * refused. Refusals must arrive as ResourceAllocationError together with an error line in the log.
 */
#include "backend/core/gpu_resources.hpp"

#include "backend/core/backend_errors.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;
namespace px = utils::pixel;

class GpuResourcesTest : public test::DeviceTest {
protected:
    ID3D11Device* d3d() { return dx().group.device.get(); }

    // The defaults describe a plain RGBA8 2D texture with one level and one sample, so a test
    // names only what differs.
    static TextureDesc desc(std::uint64_t w, std::uint64_t h, bool mips = false,
                            texture::target_type target = texture::target_type::texture_2d,
                            texture::sample_bits samples = texture::sample_bits::x1) {
        return {mips, utils::ImageMetaData({w, h}, px::RGBA8), target, samples};
    }
};

TEST_F(GpuResourcesTest, BuffersCarryTheirKindAndRefusalsAreAllocationErrors) {
    // GetDesc overwrites the whole structure, so one variable serves for several buffers in turn.
    D3D11_BUFFER_DESC d{};
    create_vertex_buffer(d3d(), 96, 12)->GetDesc(&d);
    EXPECT_EQ(d.BindFlags, UINT(D3D11_BIND_VERTEX_BUFFER));
    EXPECT_EQ(d.StructureByteStride, 12u);
    create_read_stage_buffer(d3d(), 64)->GetDesc(&d);
    EXPECT_EQ(d.Usage, D3D11_USAGE_STAGING);
    EXPECT_EQ(d.CPUAccessFlags, UINT(D3D11_CPU_ACCESS_READ));
    EXPECT_NO_THROW(create_constant_buffer(d3d(), 64));

    velmar::test::ScopedCapture cap("backend");
    try {
        // Direct3D 11 requires constant buffer sizes in multiples of 16 bytes; 20 is not one,
        // while the 64 above is.
        create_constant_buffer(d3d(), 20);
        FAIL() << "no exception";
    } catch (const excpt::ResourceAllocationError& e) {
        EXPECT_STREQ(e.what(), "Cannot Create Constant Buffer");
    }
    EXPECT_TRUE(cap.contains("Cannot Create Constant Buffer", spdlog::level::err));
}

TEST_F(GpuResourcesTest, TextureDescriptions) {
    // A full chain halves the longer side down to 1, giving floor(log2(longer side)) + 1 levels:
    // 300 gives 8 + 1 = 9 and 1024 gives 10 + 1 = 11. Without mips the count stays 1 whatever the
    // size.
    EXPECT_EQ(make_texture_desc(d3d(), desc(1, 1, true)).MipLevels, 1u);
    EXPECT_EQ(make_texture_desc(d3d(), desc(300, 200, true)).MipLevels, 9u);
    EXPECT_EQ(make_texture_desc(d3d(), desc(1024, 512, true)).MipLevels, 11u);
    EXPECT_EQ(make_texture_desc(d3d(), desc(1024, 512)).MipLevels, 1u);

    const auto four = make_texture_desc(d3d(), desc(8, 8, false, texture::target_type::texture_2d,
                                                    texture::sample_bits::x4));
    EXPECT_EQ(four.SampleDesc.Count, 4u);
    EXPECT_EQ(four.SampleDesc.Quality, D3D11_STANDARD_MULTISAMPLE_PATTERN);

    // This device has no 8× sampling.
    const auto eight = make_texture_desc(d3d(), desc(8, 8, false, texture::target_type::texture_2d,
                                                     texture::sample_bits::x8));
    // The description still asks for 8 samples, with quality 0, and does not throw; the refusal
    // comes only when a texture is created from it.
    EXPECT_EQ(eight.SampleDesc.Count, 8u);
    EXPECT_EQ(eight.SampleDesc.Quality, 0u);
    velmar::test::ScopedCapture backend("backend");
    velmar::test::ScopedCapture device_log("device");
    EXPECT_THROW(create_render_texture_2d(d3d(), desc(8, 8, false, texture::target_type::texture_2d,
                                                      texture::sample_bits::x8)),
                 excpt::ResourceAllocationError);
    EXPECT_TRUE(backend.contains("Cannot Create Texture 2D", spdlog::level::err));
    EXPECT_TRUE(device_log.contains("HR Error", spdlog::level::err));
}

TEST_F(GpuResourcesTest, CubeTexturesGetSixSlicesAndACubeView) {
    auto cube = create_render_texture_2d(d3d(), desc(16, 16, true, texture::target_type::cube_map));
    D3D11_TEXTURE2D_DESC t{};
    cube->GetDesc(&t);
    // One slice for each face of the cube.
    EXPECT_EQ(t.ArraySize, 6u);
    EXPECT_EQ(t.MiscFlags, UINT(D3D11_RESOURCE_MISC_TEXTURECUBE));
    D3D11_SHADER_RESOURCE_VIEW_DESC v{};
    create_shader_resource_view(d3d(), cube.get())->GetDesc(&v);
    EXPECT_EQ(v.ViewDimension, D3D11_SRV_DIMENSION_TEXTURECUBE);
    // A 16 by 16 face has the levels 16, 8, 4, 2 and 1.
    EXPECT_EQ(v.TextureCube.MipLevels, 5u);

    auto flat = create_render_texture_2d(d3d(), desc(16, 16));
    create_shader_resource_view(d3d(), flat.get())->GetDesc(&v);
    // The description holds a union, and ViewDimension says which member counts, so TextureCube
    // must not be read for this view.
    EXPECT_EQ(v.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2D);
}

}  // namespace
}  // namespace velmar::backend
