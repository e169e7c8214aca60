/*
 * Prepares the states a pass uses with a pipeline and later sets the whole pipeline on a context.
 * Override states are created once, in make_pipeline_states, while the pipeline and its shaders
 * are looked up by id at each bind. Both managers are kept as plain pointers and therefore have to
 * outlive the PipelineStates that names them.
 */
#include "backend/resources/pipeline_states.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/resources/pipeline_manager.hpp"
#include "backend/resources/shader_manager.hpp"

#include <vector>

namespace velmar::backend {

using namespace velmar::gpu;

PipelineStates make_pipeline_states(PipelineManager& pipelines, ShaderManager& shaders, ID3D11Device* device,
                                    std::uint32_t pipeline_id, const OutputMergerDesc& desc) {
    PipelineStates states;
    states.pipelines = &pipelines;
    states.shaders = &shaders;
    states.device = ComPtr<ID3D11Device>::share(device);
    states.pipeline_id = pipeline_id;
    states.override_states = desc.override_states != 0;
    states.desc = desc;
    // bind_pipeline chooses by this same flag, so the two states must exist whenever it is set.
    if (states.override_states) {
        states.depth_state = create_depth_state(device, desc);
        states.blend_state = create_blend_state(device, desc);
    }
    return states;
}

void bind_pipeline(const PipelineStates& states, ID3D11DeviceContext* context) {
    // A local copy, which keeps the layout and states referenced while their raw pointers are
    // handed to the context.
    const PipelineEntry pipeline = states.pipelines->entry(static_cast<std::int32_t>(states.pipeline_id));
    context->IASetInputLayout(pipeline.layout.get());

    // At most 16 of each: a pipeline lists a handful of viewports.
    const auto& viewports = pipeline.desc.viewports;
    // The bound protects the fixed arrays below: of 20 viewports the first 16 are used.
    const UINT count =
        static_cast<UINT>(std::min<std::size_t>(viewports.size(), D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE));
    D3D11_VIEWPORT vps[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE];
    D3D11_RECT rects[D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE];
    for (UINT i = 0; i < count; ++i) {
        const auto& v = viewports[i];
        vps[i] = {float(v.x), float(v.y), float(v.width), float(v.height), v.min_depth, v.max_depth};
        // A rectangle holds edges, not a size: x 10, y 20, width 100, height 50 become 10, 20,
        // 110, 70, the same area as the viewport.
        rects[i] = {LONG(v.x), LONG(v.y), LONG(v.x + v.width), LONG(v.y + v.height)};
    }
    context->RSSetViewports(count, vps);
    context->RSSetScissorRects(count, rects);
    context->RSSetState(pipeline.raster.get());

    // The factor matters only to blend states that use the blend-factor modes. The mask 0xFFFFFFFF
    // leaves every sample enabled, and the 1 passed with the depth state is the stencil reference
    // value.
    static constexpr FLOAT factor[4] = {0, 0, 0, 0};
    if (states.override_states) {
        context->OMSetBlendState(states.blend_state.get(), factor, 0xFFFFFFFF);
        context->OMSetDepthStencilState(states.depth_state.get(), 1);
    } else {
        context->OMSetBlendState(pipeline.blend.get(), factor, 0xFFFFFFFF);
        context->OMSetDepthStencilState(pipeline.depth.get(), 1);
    }

    if (pipeline.desc.primitive != 0) throw excpt::InvalidConfigError("Dx11 Primitive Type not Supported");
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    // A pipeline without a program asks for id 0. An id the shader manager does not hold throws
    // std::runtime_error, after the fixed-function states have been set.
    const ShaderObjects shader = states.shaders->shader_objects(pipeline.desc.shader ? pipeline.desc.shader->id : 0);
    if (shader.vertex) context->VSSetShader(shader.vertex.get(), nullptr, 0);
    if (shader.geometry) context->GSSetShader(shader.geometry.get(), nullptr, 0);
    if (shader.pixel) context->PSSetShader(shader.pixel.get(), nullptr, 0);
    if (shader.hull) context->HSSetShader(shader.hull.get(), nullptr, 0);
}

}  // namespace velmar::backend
