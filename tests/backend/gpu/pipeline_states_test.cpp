/*
 * Shows how a pipeline's stored states and a separately passed output-merger description combine,
 * judged by drawn pixels. A test registers a pipeline, resolves its id and the description into
 * bindable states, then draws a half-transparent red quad over blue. The pixel tells which states
 * applied: plain red means no blending, a red and blue mix means blending, and blue means that the
 * quad did not reach it.
 */
#include "backend/resources/pipeline_states.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/device_context.hpp"
#include "device_fixture.hpp"
#include "dxbc_asm/assembler.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

using test::code;
using test::position_vs;

using namespace velmar::gpu;
namespace px = utils::pixel;

// Red at half alpha.
const char* const red_ps = R"(
ps_4_0
.input SV_POSITION 0 xyzw 0 POS float
.output SV_Target 0 xyzw 0 TARGET float
dcl_output o0.xyzw
mov o0.xyzw, l(1.0, 0.0, 0.0, 0.5)
ret
)";

// Colour becomes source x alpha + target x (1 - alpha), while One and Zero keep the source alpha
// as it is. The override flag is not set here, so a caller that wants these states to win has to
// set it.
OutputMergerDesc alpha_blend() {
    OutputMergerDesc om;
    om.blend_enable = 1;
    om.src_blend = SrcAlpha;
    om.dest_blend = InvSrcAlpha;
    om.src_blend_alpha = One;
    om.dest_blend_alpha = Zero;
    om.depth_enable = 0;
    return om;
}

class PipelineStatesTest : public test::DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        context = device->create_immediate_context();
        shader = dx().shaders.create_shader("red", {code(position_vs), code(red_ps), {}});
        ASSERT_TRUE(shader);
        target = context->create_texture("target", {false, utils::ImageMetaData({8, 8}, px::RGBA8),
                                                   texture::target_type::texture_2d, texture::sample_bits::x1},
                                         false);
        auto* d3d = dx().group.device.get();
        // A null description makes the view take the texture's own format and its first mip level.
        ASSERT_EQ(d3d->CreateRenderTargetView(dx().textures.resource(target->id).get(), nullptr, rtv.put()), S_OK);
        // A quad over the whole target, clockwise.
        const float v[] = {-1, 1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f, -1, 1, 0.5f};
        // Six vertices of three floats give 72 bytes. Their z of 0.5 lies inside the 0 to 1 clip
        // range, so no part of the quad is cut off.
        const D3D11_BUFFER_DESC bd{sizeof v, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        const D3D11_SUBRESOURCE_DATA data{v, 0, 0};
        ASSERT_EQ(d3d->CreateBuffer(&bd, &data, vertices.put()), S_OK);
    }
    void TearDown() override {
        // The views and buffers go before the base class tears down the device that made them.
        vertices.reset();
        rtv.reset();
        target.reset();
        shader.reset();
        context.reset();
        DeviceTest::TearDown();
    }

    std::uint32_t pipeline(std::vector<Viewport> viewports, std::uint32_t primitive = 0, bool blend = false) {
        GraphicsPipelineDesc desc;
        desc.primitive = primitive;
        desc.attributes = {{2, 0, 0}};
        desc.viewports = std::move(viewports);
        desc.shader = shader;
        if (blend) desc.output_merger = alpha_blend();
        // Comes after the optional assignment so that it holds on both paths: draw() binds no
        // depth buffer.
        desc.output_merger.depth_enable = 0;
        return static_cast<std::uint32_t>(dx().pipelines.create_pipeline(desc)->id);
    }

    // Clears to blue, binds `states`, draws the quad and reads the target back.
    utils::Image draw(const PipelineStates& states) {
        auto* c = dx().group.immediate.get();
        const FLOAT blue[4] = {0, 0, 1, 1};
        ID3D11RenderTargetView* views[] = {rtv.get()};
        c->OMSetRenderTargets(1, views, nullptr);
        // A clear ignores viewport and scissor, so the whole target turns blue, even where the
        // pipeline will not draw.
        c->ClearRenderTargetView(rtv.get(), blue);
        bind_pipeline(states, c);
        // Three floats per vertex, 3 x 4 = 12 bytes, matching the array uploaded in SetUp.
        const UINT stride = 12, offset = 0;
        ID3D11Buffer* buffers[] = {vertices.get()};
        c->IASetVertexBuffers(0, 1, buffers, &stride, &offset);
        c->Draw(6, 0);
        return std::move(*context->read_image_view(target->views[0]).at(0));
    }

    PipelineStates states(std::uint32_t id, const OutputMergerDesc& om) {
        return make_pipeline_states(dx().pipelines, dx().shaders, dx().group.device.get(), id, om);
    }

    std::shared_ptr<IDeviceContext<0>> context;
    std::shared_ptr<Shader> shader;
    std::shared_ptr<Texture> target;
    ComPtr<ID3D11RenderTargetView> rtv;
    ComPtr<ID3D11Buffer> vertices;
};

using test::rgba;

// Red at half alpha over blue.
void expect_blended(std::uint32_t px) {
    // Red sits in the lowest byte and alpha in the highest. Half of 255 is 127.5, which may round
    // either way, so the mixed channels get a tolerance of 1 while green must be exactly 0.
    EXPECT_NEAR(int(px & 0xFF), 128, 1);
    EXPECT_EQ((px >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int((px >> 16) & 0xFF), 127, 1);
    EXPECT_NEAR(int(px >> 24), 128, 1);
}

TEST_F(PipelineStatesTest, WithoutOverrideThePipelinesOwnStatesApply) {
    const auto id = pipeline({{0, 0, 8, 8, 0, 1}}, 0, true);
    OutputMergerDesc om;  // no blending, but not an override: kept, not used
    const auto s = states(id, om);
    // Empty members stand for no override, and binding then falls back on the states stored with
    // the pipeline.
    EXPECT_FALSE(s.blend_state);
    EXPECT_FALSE(s.depth_state);
    expect_blended(test::pixel_at(draw(s), 3, 3));
}

TEST_F(PipelineStatesTest, OverrideReplacesThePipelinesStates) {
    const auto blending = pipeline({{0, 0, 8, 8, 0, 1}}, 0, true);
    OutputMergerDesc plain;
    plain.depth_enable = 0;
    plain.override_states = 1;
    const auto s = states(blending, plain);
    ASSERT_TRUE(s.blend_state);
    ASSERT_TRUE(s.depth_state);
    // With blending replaced, the shader's output is stored unmixed: full red, no blue, and alpha
    // 0.5 as 128.
    EXPECT_EQ(test::pixel_at(draw(s), 3, 3), rgba(255, 0, 0, 128));

    const auto opaque = pipeline({{0, 0, 8, 8, 0, 1}});
    auto blend = alpha_blend();
    blend.override_states = 1;
    // The opposite direction: the pipeline itself does not blend, and the override switches
    // blending on.
    expect_blended(test::pixel_at(draw(states(opaque, blend)), 3, 3));
}

TEST_F(PipelineStatesTest, FirstViewportAndScissorLimitTheDraw) {
    // The viewports split the target into a left and a right half. The quad is scaled into the
    // first one, columns 0 to 3, so column 1 is red and column 6 keeps the blue of the clear.
    const auto id = pipeline({{0, 0, 4, 8, 0, 1}, {4, 0, 4, 8, 0, 1}});
    const auto image = draw(states(id, {}));
    EXPECT_EQ(test::pixel_at(image, 1, 4), rgba(255, 0, 0, 128));
    EXPECT_EQ(test::pixel_at(image, 6, 4), rgba(0, 0, 255, 255));
}

TEST_F(PipelineStatesTest, RefusesUnknownPipelinesAndOtherPrimitives) {
    auto* c = dx().group.immediate.get();
    EXPECT_THROW(bind_pipeline(states(999, {}), c), std::out_of_range);
    // Creating a pipeline with this primitive succeeds outside the try block; the refusal comes
    // when its states are made or bound.
    const auto lines = pipeline({{0, 0, 8, 8, 0, 1}}, 1);
    // Written out by hand because the message is checked as well as the exception type.
    try {
        bind_pipeline(states(lines, {}), c);
        FAIL() << "no exception";
    } catch (const excpt::InvalidConfigError& e) {
        EXPECT_STREQ(e.what(), "Dx11 Primitive Type not Supported");
    }
}

}  // namespace
}  // namespace velmar::backend
