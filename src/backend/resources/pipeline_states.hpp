#pragma once
// A pass's view of a pipeline: the pipeline to bind and, when the pass overrides them, its own
// blend and depth-stencil states; and the binding of a whole pipeline on a context.
#include "backend/resources/fixed_function_states.hpp"
#include "platform/gpu/d3d11.hpp"

#include <cstdint>

namespace velmar::backend {

class PipelineManager;
class ShaderManager;

struct PipelineStates {
    PipelineManager* pipelines = nullptr;
    ShaderManager* shaders = nullptr;
    gpu::ComPtr<gpu::ID3D11Device> device;
    std::uint32_t pipeline_id = 0;
    gpu::ComPtr<gpu::ID3D11DepthStencilState> depth_state;  // empty unless override_states
    gpu::ComPtr<gpu::ID3D11BlendState> blend_state;         // empty unless override_states
    bool override_states = false;
    OutputMergerDesc desc;
};

// With desc.override_states the pass's own states are made from `desc` here.
PipelineStates make_pipeline_states(PipelineManager& pipelines, ShaderManager& shaders, gpu::ID3D11Device* device,
                                    std::uint32_t pipeline_id, const OutputMergerDesc& desc);

// Input layout, viewports and scissors, rasterizer, blend and depth states, topology and
// shaders. std::out_of_range for an unknown pipeline; excpt::InvalidConfigError
// "Dx11 Primitive Type not Supported" for a primitive other than triangle lists (the states
// before it stay set).
void bind_pipeline(const PipelineStates& states, gpu::ID3D11DeviceContext* context);

}  // namespace velmar::backend
