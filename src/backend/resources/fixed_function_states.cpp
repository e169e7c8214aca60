/*
 * Turns numeric blend, depth and cull settings into Direct3D 11 state objects in two stages. The
 * make functions fill a zero-initialised description, passing the numbers through the to_d3d
 * lookups, and the create functions hand that description to the device and return the resulting
 * state. Nothing is kept between calls, so each create call goes to the device again.
 */
#include "backend/resources/fixed_function_states.hpp"

#include "backend/core/backend_logger.hpp"
#include "backend/core/hresult_error.hpp"
#include "backend/core/result_check.hpp"

#include <array>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

// The table follows the BlendFactor numbering, which differs from Direct3D's own: 4 must become
// D3D11_BLEND_DEST_COLOR, whose value is 9, so neither a cast nor a fixed offset would do.
D3D11_BLEND to_d3d_blend(std::uint32_t factor) {
    static constexpr std::array<D3D11_BLEND, 10> table{
        D3D11_BLEND_ZERO,       D3D11_BLEND_ONE,          D3D11_BLEND_SRC_COLOR, D3D11_BLEND_INV_SRC_COLOR,
        D3D11_BLEND_DEST_COLOR, D3D11_BLEND_INV_DEST_COLOR, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA,
        D3D11_BLEND_DEST_ALPHA, D3D11_BLEND_INV_DEST_ALPHA,
    };
    if (factor >= table.size()) {
        backend_logger()->error("DX Blend Factor Not handled in Switch Case");
        throw std::invalid_argument("DX Blend Factor Not handled in Switch Case");
    }
    return table[factor];
}

D3D11_COMPARISON_FUNC to_d3d_comparison(std::uint32_t func) {
    static constexpr std::array<D3D11_COMPARISON_FUNC, 8> table{
        D3D11_COMPARISON_NEVER, D3D11_COMPARISON_ALWAYS,     D3D11_COMPARISON_EQUAL,   D3D11_COMPARISON_NOT_EQUAL,
        D3D11_COMPARISON_LESS,  D3D11_COMPARISON_LESS_EQUAL, D3D11_COMPARISON_GREATER, D3D11_COMPARISON_GREATER_EQUAL,
    };
    // Unlike a bad blend factor, a number past 7 raises no error: 8 gives the same test as 4.
    return func < table.size() ? table[func] : D3D11_COMPARISON_LESS;
}

D3D11_CULL_MODE to_d3d_cull(std::uint32_t cull) {
    switch (static_cast<CullMode>(cull)) {
    case CullMode::Back: return D3D11_CULL_BACK;
    case CullMode::Front: return D3D11_CULL_FRONT;
    default: return D3D11_CULL_NONE;
    }
}

D3D11_RASTERIZER_DESC make_rasterizer_desc(const RasterizerDesc& desc) {
    D3D11_RASTERIZER_DESC d{};
    d.FillMode = D3D11_FILL_SOLID;
    d.CullMode = to_d3d_cull(desc.cull);
    // Clockwise triangles count as front faces, which decides what the Back and Front cull modes
    // drop.
    d.FrontCounterClockwise = FALSE;
    d.DepthBias = desc.depth_bias;
    d.DepthBiasClamp = desc.depth_bias_clamp;
    d.SlopeScaledDepthBias = desc.slope_scaled_depth_bias;
    d.DepthClipEnable = TRUE;
    // With the scissor test on, a context without a scissor rectangle draws no pixels, so one must
    // be set whenever this state is bound.
    d.ScissorEnable = TRUE;
    d.MultisampleEnable = FALSE;
    d.AntialiasedLineEnable = FALSE;
    return d;
}

D3D11_DEPTH_STENCIL_DESC make_depth_desc(const OutputMergerDesc& desc) {
    D3D11_DEPTH_STENCIL_DESC d{};
    d.DepthEnable = desc.depth_enable ? TRUE : FALSE;
    d.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    d.DepthFunc = to_d3d_comparison(desc.depth_func);
    d.StencilEnable = FALSE;
    d.StencilReadMask = 0xFF;
    d.StencilWriteMask = 0xFF;
    d.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    d.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
    return d;
}

D3D11_BLEND_DESC make_blend_desc(const OutputMergerDesc& desc) {
    D3D11_BLEND_DESC d{};
    d.AlphaToCoverageEnable = FALSE;
    // Entry 0 therefore applies to all bound targets, and the other entries are ignored.
    d.IndependentBlendEnable = FALSE;
    auto& rt = d.RenderTarget[0];
    rt.BlendEnable = desc.blend_enable ? TRUE : FALSE;
    // Factors are converted even when blending is off, so a bad one throws either way. With
    // factors 6 and 7 and a source alpha of 0.25, the colour becomes 0.25 * source + 0.75 *
    // destination.
    rt.SrcBlend = to_d3d_blend(desc.src_blend);
    rt.DestBlend = to_d3d_blend(desc.dest_blend);
    rt.BlendOp = D3D11_BLEND_OP_ADD;
    rt.SrcBlendAlpha = to_d3d_blend(desc.src_blend_alpha);
    rt.DestBlendAlpha = to_d3d_blend(desc.dest_blend_alpha);
    rt.BlendOpAlpha = D3D11_BLEND_OP_ADD;
    rt.RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    return d;
}

ComPtr<ID3D11RasterizerState> create_rasterizer_state(ID3D11Device* device, const RasterizerDesc& desc) {
    const auto d = make_rasterizer_desc(desc);
    ComPtr<ID3D11RasterizerState> state;
    check_hr(device->CreateRasterizerState(&d, state.put()));
    return state;
}

ComPtr<ID3D11DepthStencilState> create_depth_state(ID3D11Device* device, const OutputMergerDesc& desc) {
    const auto d = make_depth_desc(desc);
    ComPtr<ID3D11DepthStencilState> state;
    const HRESULT hr = device->CreateDepthStencilState(&d, state.put());
    if (FAILED(hr)) throw_hresult(hr);
    return state;
}

ComPtr<ID3D11BlendState> create_blend_state(ID3D11Device* device, const OutputMergerDesc& desc) {
    const auto d = make_blend_desc(desc);
    ComPtr<ID3D11BlendState> state;
    check_hr(device->CreateBlendState(&d, state.put()));
    return state;
}

}  // namespace velmar::backend
