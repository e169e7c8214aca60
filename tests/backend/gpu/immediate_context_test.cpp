// The immediate context's remaining operations: mesh streams, index and primitive
// counts, resource creation through the managers, sub-image bounds, refusals; and the
// shader-readable depth copies.
#include "backend/contexts/immediate_context.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/wrappers/descriptor_set.hpp"
#include "backend/device/device.hpp"
#include "backend/wrappers/shader_texture_resource.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;
namespace px = utils::pixel;

// Gives each test a fresh context with one empty triangle mesh, whose id the stream and count
// calls take in place of the mesh itself.
class ImmediateContextTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        context = device->create_immediate_context();
        mesh = context->create_mesh(Mesh::Triangles);
        id = static_cast<std::uint32_t>(mesh->id);
    }
    void TearDown() override {
        // The mesh and the context are released before the base class tears down, so the fixture
        // holds neither of them past that point.
        mesh.reset();
        context.reset();
        DeviceTest::TearDown();
    }

    // Makes a texture without mips, 8 wide and 4 high unless told otherwise. The unequal sides let
    // a test notice width and height being swapped.
    std::shared_ptr<Texture> texture(utils::pixel::Format format, std::uint64_t w = 8, std::uint64_t h = 4,
                                     texture::sample_bits samples = texture::sample_bits::x1,
                                     bool render_target_only = false) {
        return context->create_texture("t", {false, utils::ImageMetaData({w, h}, format),
                                             texture::target_type::texture_2d, samples},
                                       render_target_only);
    }

    std::shared_ptr<IDeviceContext<0>> context;
    std::shared_ptr<Mesh> mesh;
    std::uint32_t id = 0;
};

TEST_F(ImmediateContextTest, CountsAreZeroWithoutAnIndexBuffer) {
    EXPECT_EQ(context->index_count(id), 0u);
    EXPECT_EQ(context->primitive_count(id), 0u);
    const std::vector<std::array<unsigned, 3>> tris{{0, 1, 2}, {2, 3, 0}};
    // The 4 and 12 match the bytes of one unsigned index and of one triple. Two triples give 6
    // indices, and 6 / 3 = 2 triangles.
    context->write_index_data(id, &tris, 4, 12);
    EXPECT_EQ(context->index_count(id), 6u);
    EXPECT_EQ(context->primitive_count(id), 2u);
    // An unknown id throws, whereas a known mesh without an index buffer counts as zero.
    EXPECT_THROW(context->index_count(9999), std::out_of_range);
    EXPECT_THROW(context->primitive_count(9999), std::out_of_range);
}

TEST_F(ImmediateContextTest, VertexAndIndexStreamsRoundTrip) {
    const std::vector<std::array<float, 2>> uv{{0.5f, 1.0f}, {0.25f, 0.75f}};
    // Streams are passed as a pointer to the vector. The 8 is the byte size of one element here,
    // two floats of 4 bytes.
    context->write_vertex_data(id, &uv, 0, 4, 8, MeshAttribute::TexCoords);
    // Starts empty, so the comparison also shows that reading sizes the vector to the stored
    // stream.
    std::vector<std::array<float, 2>> back;
    context->read_vertex_data(id, &back, 0, 4, 8, MeshAttribute::TexCoords);
    EXPECT_EQ(back, uv);

    const std::vector<std::array<unsigned, 3>> tris{{0, 1, 2}, {2, 3, 0}};
    context->write_index_data(id, &tris, 4, 12);
    std::vector<std::array<unsigned, 3>> indices;
    context->read_index_data(id, &indices, 4, 12);
    EXPECT_EQ(indices, tris);

    // A stream the mesh lacks leaves the vector as it was.
    std::vector<std::array<float, 3>> normals{{9, 9, 9}};
    context->read_vertex_data(id, &normals, 0, 4, 12, MeshAttribute::Normals);
    EXPECT_EQ(normals, (std::vector<std::array<float, 3>>{{9, 9, 9}}));
}

TEST_F(ImmediateContextTest, UnsupportedShapesDoNothingAndWrongTypesThrow) {
    const std::vector<std::array<float, 3>> points{{1, 2, 3}};
    // N = 5: no effect, no error.
    EXPECT_NO_THROW(context->write_vertex_data(id, &points, 0, 4, 20, 0));
    // The 12-byte element is a supported one here, so it is the 7 in third place that makes this
    // call do nothing.
    EXPECT_NO_THROW(context->write_vertex_data(id, &points, 7, 4, 12, 0));
    std::vector<std::array<float, 3>> out;
    // Reading back shows that neither write left a stream behind: out would hold the point if one
    // had.
    context->read_vertex_data(id, &out, 0, 4, 12, 0);
    EXPECT_TRUE(out.empty());
    const std::vector<std::array<float, 3>>* floats = &points;
    // std::any_cast needs the exact type. Float triples have the same 4 and 12 byte sizes as index
    // triples, so sizes alone could not tell them apart, but the pointer type does.
    EXPECT_THROW(context->write_index_data(id, floats, 4, 12), std::bad_any_cast);
    // An empty std::any fails the same cast, so it throws instead of being taken as no data.
    EXPECT_THROW(context->write_vertex_data(id, std::any(), 0, 4, 12, 0), std::bad_any_cast);
    EXPECT_THROW(context->write_vertex_data(9999, &points, 0, 4, 12, 0), std::out_of_range);
}

TEST_F(ImmediateContextTest, DrawingScissorAndCustomTasksAreRefusedWithOneLineEach) {
    velmar::test::ScopedCapture log("device");
    // None of these calls may throw, as an exception would fail the test; a refusal shows only in
    // the log.
    context->draw_mesh(id);
    context->draw_mesh_range(id, 0, 3);
    context->set_scissor({0, 0, 1, 1});
    context->run_custom_task();
    context->set_uniform("u", std::any(), 0, 0, true);
    context->bind_descriptor_set(0, context->create_descriptor_set());
    context->active_texture();
    context->bind_sampler();
    context->reserved_7();
    context->reserved_8();
    context->reserved_9();
    context->reserved_11();
    int draws = 0;
    // Lines are counted because contains() could not tell one refusal from two, and both draw
    // calls must leave their own.
    for (const auto& line : log.sink().lines())
        if (line.message == "Immediate Context Mesh Draw not Implemented" && line.level == spdlog::level::err) ++draws;
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(log.contains("Immediate Context Set Scissor not implemented", spdlog::level::err));
    EXPECT_TRUE(log.contains("GL Custom Task not Implemented", spdlog::level::err));
}

TEST_F(ImmediateContextTest, CreationGoesThroughTheManagers) {
    auto set = context->create_descriptor_set();
    EXPECT_NE(dynamic_cast<DescriptorImpl*>(set.get()), nullptr);
    auto second = context->create_mesh(Mesh::Lines);
    // Mesh ids are handed out in sequence, so the next mesh made after the fixture's own gets the
    // following number.
    EXPECT_EQ(second->id, mesh->id + 1);
    // A depth format gives a depth-stencil texture even when only a render target is asked for.
    auto depth = texture(px::D32F, 8, 4, texture::sample_bits::x1, true);
    D3D11_TEXTURE2D_DESC d{};
    dx().textures.resource(depth->id)->GetDesc(&d);
    // BindFlags is a set of bits, so only the depth-stencil bit is tested and others may be set
    // beside it.
    EXPECT_TRUE(d.BindFlags & D3D11_BIND_DEPTH_STENCIL);
}

TEST_F(ImmediateContextTest, SubImageRectangleOutsideTheLevelIsOutOfRange) {
    auto t = texture(px::RGBA8, 8, 4);
    context->update_texture(t, test::pattern(8, 4));
    // Start plus size must stay within the level: 7 + 2 = 9 passes the width of 8, and in the next
    // call 3 + 2 = 5 passes the height of 4.
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {7, 0, 0}, 2, 1, 1), std::out_of_range);
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {0, 3, 0}, 1, 2, 1), std::out_of_range);
    // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would look like a valid end. The bounds
    // check must therefore not rely on a wrapping sum; the next call tries the same on the third
    // axis, where the sum also wraps to 1.
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {0xFFFFFFFFu, 0, 0}, 2, 1, 1), std::out_of_range);
    EXPECT_THROW(context->read_sub_image_view(t->views[0], {0, 0, 0xFFFFFFFFu}, 1, 1, 2), std::out_of_range);
    // This rectangle ends exactly on both edges, 6 + 2 = 8 and 2 + 2 = 4, and must be accepted.
    // Its pixel (1, 1) is pixel (7, 3) of the whole picture.
    const auto corner = context->read_sub_image_view(t->views[0], {6, 2, 0}, 2, 2, 1);
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_EQ(test::pixel_at(*corner[0], 1, 1), test::pixel_at(test::pattern(8, 4), 7, 3));
}

// ---- shader-readable depth copies ----------------------------------------------------------

DXGI_FORMAT view_format(const ComPtr<ID3D11ShaderResourceView>& view) {
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    view->GetDesc(&d);
    return d.Format;
}

DXGI_FORMAT texture_format(const ComPtr<ID3D11Texture2D>& texture) {
    D3D11_TEXTURE2D_DESC d{};
    texture->GetDesc(&d);
    return d.Format;
}

// Direct3D does not allow depth formats such as D32_FLOAT in shader resource views, so a depth
// texture is copied into one whose format a shader can read. Each case expects the copy and its
// view to share that format.
TEST_F(ImmediateContextTest, DepthCopiesUseTheFormatOfTheirSource) {
    struct Case {
        utils::pixel::Format format;
        DXGI_FORMAT expected;
    };
    for (const auto& c : {Case{px::D32F, DXGI_FORMAT_R32_FLOAT}, Case{px::D32FS8, DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS},
                          Case{px::D24S8, DXGI_FORMAT_R24_UNORM_X8_TYPELESS}, Case{px::D16, DXGI_FORMAT_R16_UNORM}}) {
        auto depth = texture(c.format);
        const auto [resource, view, copied] = TextureResourceUpdater(dx()).update_texture_resource(depth);
        // Adds the expected format to any failure message below, since the loop runs the same
        // checks for four formats.
        SCOPED_TRACE(static_cast<int>(c.expected));
        EXPECT_NE(resource.get(), dx().textures.resource(depth->id).get());
        EXPECT_EQ(texture_format(resource), c.expected);
        EXPECT_EQ(view_format(view), c.expected);
    }
    const auto colour = texture(px::RGBA8);
    // A colour texture can be read as it is, so its own resource comes back and no copy is made.
    EXPECT_EQ(TextureResourceUpdater(dx()).update_texture_resource(colour).resource.get(),
              dx().textures.resource(colour->id).get());
    // The two inner copies take only their own depth format.
    EXPECT_EQ(texture_format(TextureResourceUpdater(dx()).copy_depth16(texture(px::D16)).resource),
              DXGI_FORMAT_R16_UNORM);
    EXPECT_EQ(texture_format(TextureResourceUpdater(dx()).copy_depth24(texture(px::D24S8)).resource),
              DXGI_FORMAT_R24_UNORM_X8_TYPELESS);
    // These helpers refuse a depth texture of another format with an exception instead of
    // converting it.
    EXPECT_THROW(TextureResourceUpdater(dx()).copy_depth16(texture(px::D24S8)), excpt::InvalidConfigError);
    EXPECT_THROW(TextureResourceUpdater(dx()).copy_depth24(texture(px::D32F)), excpt::InvalidConfigError);
}

TEST_F(ImmediateContextTest, D32FCopyHoldsTheDepthValuesExactly) {
    auto depth = texture(px::D32F, 4, 4);
    ComPtr<ID3D11DepthStencilView> dsv;
    ASSERT_EQ(dx().group.device->CreateDepthStencilView(dx().textures.resource(depth->id).get(), nullptr, dsv.put()),
              S_OK);
    // Clearing fills the whole depth texture with a known value without any drawing.
    dx().group.immediate->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.3f, 0);
    const auto copy = TextureResourceUpdater(dx()).update_texture_resource(depth).resource;
    // An R32F texture has the same texel format as the copy, so CopyResource can move the values
    // into something that read_image_view can return.
    auto readable = context->create_texture("r32", {false, utils::ImageMetaData({4, 4}, px::R32F),
                                                    texture::target_type::texture_2d, texture::sample_bits::x1},
                                            false);
    {
        // The group's mutex guards this direct use of the immediate context. The scope ends before
        // read_image_view is called, so the lock is not held across that call.
        std::lock_guard lock(dx().group.mutex);
        dx().group.immediate->CopyResource(dx().textures.resource(readable->id).get(), copy.get());
    }
    const auto images = context->read_image_view(readable->views[0]);
    float value = 0;
    // Picks the texel in row 2, column 1: two whole rows, then one float of 4 bytes. Using
    // row_step keeps the offset right if rows are padded.
    std::memcpy(&value, images[0]->data.data() + 2 * images[0]->meta.row_step + 4, 4);
    // Exact equality is fair here, because the value stays a 32-bit float from the clear to the
    // read.
    EXPECT_EQ(value, 0.3f);
}

TEST_F(ImmediateContextTest, ASlotRebindingADepthTextureRefreshesItsCopyInPlace) {
    auto depth = texture(px::D32F, 4, 4);
    ComPtr<ID3D11DepthStencilView> dsv;
    ASSERT_EQ(dx().group.device->CreateDepthStencilView(dx().textures.resource(depth->id).get(), nullptr, dsv.put()),
              S_OK);
    auto readable = context->create_texture("r32", {false, utils::ImageMetaData({4, 4}, px::R32F),
                                                    texture::target_type::texture_2d, texture::sample_bits::x1},
                                            false);
    // Reads one texel, row 1 and column 1, of the copy held by a binding. Each call overwrites the
    // shared readable texture, so the value must be taken before the next call.
    const auto depth_in = [&](const TextureBinding& binding) {
        {
            std::lock_guard lock(dx().group.mutex);
            dx().group.immediate->CopyResource(dx().textures.resource(readable->id).get(), binding.resource.get());
        }
        const auto images = context->read_image_view(readable->views[0]);
        float value = 0;
        std::memcpy(&value, images[0]->data.data() + images[0]->meta.row_step + 4, 4);
        return value;
    };

    dx().group.immediate->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.3f, 0);
    const auto first = TextureResourceUpdater(dx()).update_texture_resource(depth);
    ASSERT_TRUE(first.depth_copy);
    dx().group.immediate->ClearDepthStencilView(dsv.get(), D3D11_CLEAR_DEPTH, 0.7f, 0);
    // Passing the slot's former binding lets the copy be reused: resource and view stay the same
    // objects while the contents change from 0.3 to 0.7. The earlier binding therefore shows the
    // new depth as well.
    const auto second = TextureResourceUpdater(dx()).update_texture_resource(depth, &first);
    EXPECT_EQ(second.resource.get(), first.resource.get());
    EXPECT_EQ(second.view.get(), first.view.get());
    EXPECT_EQ(depth_in(second), 0.7f);

    // Another size gets a copy of its own; so does a slot that held a colour texture of the
    // copy's very description, which must never be written.
    const auto larger = TextureResourceUpdater(dx()).update_texture_resource(texture(px::D32F, 8, 8), &first);
    EXPECT_NE(larger.resource.get(), first.resource.get());
    // The false in last place marks this as no depth copy. Size and format would fit a reuse, so
    // this mark is what keeps the colour texture from being overwritten.
    const TextureBinding colour{dx().textures.resource(readable->id), first.view, false};
    const auto fresh = TextureResourceUpdater(dx()).update_texture_resource(depth, &colour);
    EXPECT_NE(fresh.resource.get(), colour.resource.get());
    // Comes after the check that the resources differ, since depth_in copies into the very texture
    // that the colour binding holds, and CopyResource needs two different resources.
    EXPECT_EQ(depth_in(fresh), 0.7f);

    const auto rgba = texture(px::RGBA8);
    const auto own = TextureResourceUpdater(dx()).update_texture_resource(rgba);
    // A colour texture bound again keeps its view, as nothing has to be refreshed.
    EXPECT_EQ(TextureResourceUpdater(dx()).update_texture_resource(rgba, &own).view.get(), own.view.get());
}

TEST_F(ImmediateContextTest, MultisampledDepthSourcesAreRefused) {
    velmar::test::ScopedCapture log("backend");
    auto depth = texture(px::D32F, 8, 4, texture::sample_bits::x4);
    D3D11_TEXTURE2D_DESC d{};
    dx().textures.resource(depth->id)->GetDesc(&d);
    // Makes sure the device really gave four samples; otherwise the refusal below would be tested
    // on the wrong kind of source.
    ASSERT_EQ(d.SampleDesc.Count, 4u);
    try {
        TextureResourceUpdater(dx()).update_texture_resource(depth);
        FAIL() << "no exception";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("Multisampled"), std::string::npos);
    }
    EXPECT_TRUE(log.contains("Multisampled", spdlog::level::err));
}

}  // namespace
}  // namespace velmar::backend
