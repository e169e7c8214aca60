#pragma once
// The descriptions of the rasterizer, depth-stencil and blend states and their creation.
#include "platform/gpu/d3d11.hpp"

#include <cstdint>

namespace velmar::backend {

enum BlendFactor : std::uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    InvSrcColor = 3,
    DestColor = 4,
    InvDestColor = 5,
    SrcAlpha = 6,
    InvSrcAlpha = 7,
    DestAlpha = 8,
    InvDestAlpha = 9,
};

enum class ComparisonFunc : std::uint32_t {
    Never = 0,
    Always = 1,
    Equal = 2,
    NotEqual = 3,
    Less = 4,
    LessEqual = 5,
    Greater = 6,
    GreaterEqual = 7,
};

enum class CullMode : std::uint32_t {
    None = 0,
    Back = 1,
    Front = 2,
};

struct RasterizerDesc {
    std::uint32_t cull = 0;  // CullMode
    std::int32_t depth_bias = 0;
    float depth_bias_clamp = 0.0f;
    float slope_scaled_depth_bias = 0.0f;
};

struct OutputMergerDesc {
    std::uint8_t blend_enable = 0;
    std::uint32_t src_blend = One;  // BlendFactor
    std::uint32_t dest_blend = Zero;
    std::uint32_t src_blend_alpha = One;
    std::uint32_t dest_blend_alpha = Zero;
    std::uint32_t depth_func = 4;  // ComparisonFunc
    std::uint8_t depth_enable = 1;
    std::uint8_t override_states = 0;  // a pass builds its own blend and depth states
};

// Throws std::invalid_argument "DX Blend Factor Not handled in Switch Case" (logged) for a value
// above 9.
gpu::D3D11_BLEND to_d3d_blend(std::uint32_t factor);
// Values outside the table give D3D11_COMPARISON_LESS.
gpu::D3D11_COMPARISON_FUNC to_d3d_comparison(std::uint32_t func);
// 1 back, 2 front, anything else none.
gpu::D3D11_CULL_MODE to_d3d_cull(std::uint32_t cull);

gpu::D3D11_RASTERIZER_DESC make_rasterizer_desc(const RasterizerDesc& desc);
gpu::D3D11_DEPTH_STENCIL_DESC make_depth_desc(const OutputMergerDesc& desc);
gpu::D3D11_BLEND_DESC make_blend_desc(const OutputMergerDesc& desc);

gpu::ComPtr<gpu::ID3D11RasterizerState> create_rasterizer_state(gpu::ID3D11Device* device, const RasterizerDesc& desc);
gpu::ComPtr<gpu::ID3D11DepthStencilState> create_depth_state(gpu::ID3D11Device* device, const OutputMergerDesc& desc);
gpu::ComPtr<gpu::ID3D11BlendState> create_blend_state(gpu::ID3D11Device* device, const OutputMergerDesc& desc);

}  // namespace velmar::backend
