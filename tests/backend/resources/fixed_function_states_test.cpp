/*
 * Pins the translation of numeric pipeline settings into D3D11 state descriptions. Small lookup
 * functions turn numbers into D3D11 enum values, and the make_ functions combine such values with
 * fixed defaults into whole descriptions. The lookups treat unknown values differently: a blend
 * factor logs and throws, while the comparison and cull lookups return a fallback. The
 * descriptions are plain structs, so no device is needed.
 */
#include "backend/resources/fixed_function_states.hpp"

#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;

TEST(FixedFunctionStates, BlendFactorTable) {
    // The order differs from the D3D11 enum, so a cast with an offset would not do: 4 means
    // DEST_COLOR, whose D3D11 value is 9.
    const D3D11_BLEND expected[] = {
        D3D11_BLEND_ZERO,       D3D11_BLEND_ONE,            D3D11_BLEND_SRC_COLOR, D3D11_BLEND_INV_SRC_COLOR,
        D3D11_BLEND_DEST_COLOR, D3D11_BLEND_INV_DEST_COLOR, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA,
        D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_INV_DEST_ALPHA,
    };
    for (std::uint32_t v = 0; v < 10; ++v) EXPECT_EQ(to_d3d_blend(v), expected[v]) << v;

    velmar::test::ScopedCapture cap("backend");
    try {
        to_d3d_blend(10);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "DX Blend Factor Not handled in Switch Case");
    }
    EXPECT_TRUE(cap.contains("DX Blend Factor Not handled in Switch Case", spdlog::level::err));
}

TEST(FixedFunctionStates, ComparisonTableFallsBackToLess) {
    const D3D11_COMPARISON_FUNC expected[] = {
        D3D11_COMPARISON_NEVER, D3D11_COMPARISON_ALWAYS,     D3D11_COMPARISON_EQUAL,   D3D11_COMPARISON_NOT_EQUAL,
        D3D11_COMPARISON_LESS,  D3D11_COMPARISON_LESS_EQUAL, D3D11_COMPARISON_GREATER, D3D11_COMPARISON_GREATER_EQUAL,
    };
    for (std::uint32_t v = 0; v < 8; ++v) EXPECT_EQ(to_d3d_comparison(v), expected[v]) << v;
    EXPECT_EQ(to_d3d_comparison(9), D3D11_COMPARISON_LESS);
    EXPECT_EQ(to_d3d_comparison(0xFFFFFFFF), D3D11_COMPARISON_LESS);
}

TEST(FixedFunctionStates, CullTable) {
    // D3D11 numbers FRONT as 2 and BACK as 3, while here back comes before front, so these values
    // need a table too.
    EXPECT_EQ(to_d3d_cull(0), D3D11_CULL_NONE);
    EXPECT_EQ(to_d3d_cull(1), D3D11_CULL_BACK);
    EXPECT_EQ(to_d3d_cull(2), D3D11_CULL_FRONT);
    EXPECT_EQ(to_d3d_cull(3), D3D11_CULL_NONE);
}

TEST(FixedFunctionStates, AlphaBlendDescription) {
    OutputMergerDesc om;
    om.blend_enable = 1;
    om.src_blend = SrcAlpha;
    om.dest_blend = InvSrcAlpha;
    om.src_blend_alpha = One;
    om.dest_blend_alpha = Zero;
    const auto d = make_blend_desc(om);
    EXPECT_EQ(d.AlphaToCoverageEnable, FALSE);
    EXPECT_EQ(d.IndependentBlendEnable, FALSE);
    const auto& rt = d.RenderTarget[0];
    EXPECT_EQ(rt.BlendEnable, TRUE);
    EXPECT_EQ(rt.SrcBlend, D3D11_BLEND_SRC_ALPHA);
    EXPECT_EQ(rt.DestBlend, D3D11_BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(rt.SrcBlendAlpha, D3D11_BLEND_ONE);
    EXPECT_EQ(rt.DestBlendAlpha, D3D11_BLEND_ZERO);
    EXPECT_EQ(rt.BlendOp, D3D11_BLEND_OP_ADD);
    EXPECT_EQ(rt.BlendOpAlpha, D3D11_BLEND_OP_ADD);
    EXPECT_EQ(rt.RenderTargetWriteMask, D3D11_COLOR_WRITE_ENABLE_ALL);
    // With IndependentBlendEnable off, D3D11 applies target 0 to all eight targets, so the zero
    // write masks in the others have no effect.
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(d.RenderTarget[i].BlendEnable, FALSE);
        EXPECT_EQ(d.RenderTarget[i].RenderTargetWriteMask, 0);
    }
    // 12 is past the last factor, 9, and the lookup's exception passes out through
    // make_blend_desc.
    om.dest_blend_alpha = 12;
    EXPECT_THROW(make_blend_desc(om), std::invalid_argument);
}

TEST(FixedFunctionStates, DepthAndRasterizerDescriptions) {
    OutputMergerDesc om;
    om.depth_enable = 0;
    // 6 is GREATER in the comparison table; it is translated even though the depth test is off.
    om.depth_func = 6;
    const auto depth = make_depth_desc(om);
    EXPECT_EQ(depth.DepthEnable, FALSE);
    EXPECT_EQ(depth.DepthWriteMask, D3D11_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(depth.DepthFunc, D3D11_COMPARISON_GREATER);
    EXPECT_EQ(depth.StencilEnable, FALSE);
    EXPECT_EQ(depth.StencilReadMask, 0xFF);
    EXPECT_EQ(depth.FrontFace.StencilDepthFailOp, D3D11_STENCIL_OP_INCR);
    EXPECT_EQ(depth.BackFace.StencilDepthFailOp, D3D11_STENCIL_OP_DECR);
    EXPECT_EQ(depth.BackFace.StencilFunc, D3D11_COMPARISON_ALWAYS);

    // The values are cull mode, constant bias, bias clamp and slope-scaled bias, in that order.
    const auto raster = make_rasterizer_desc({0, 5, 0.5f, 2.0f});
    EXPECT_EQ(raster.FillMode, D3D11_FILL_SOLID);
    EXPECT_EQ(raster.CullMode, D3D11_CULL_NONE);
    EXPECT_EQ(raster.FrontCounterClockwise, FALSE);
    EXPECT_EQ(raster.DepthBias, 5);
    EXPECT_FLOAT_EQ(raster.DepthBiasClamp, 0.5f);
    EXPECT_FLOAT_EQ(raster.SlopeScaledDepthBias, 2.0f);
    EXPECT_EQ(raster.DepthClipEnable, TRUE);
    // With the scissor test on, D3D11 discards pixels outside the bound scissor rectangles, so
    // drawing needs one to be set.
    EXPECT_EQ(raster.ScissorEnable, TRUE);
    EXPECT_EQ(raster.MultisampleEnable, FALSE);
}

}  // namespace
}  // namespace velmar::backend
