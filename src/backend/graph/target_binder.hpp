#pragma once
// Puts a pass's targets on the deferred context that records it: render-target and depth views,
// the pipeline with the pass's states, and the clears its write flags ask for.
#include "backend/graph/pass_builder_interface.hpp"
#include "backend/resources/pipeline_states.hpp"
#include "platform/gpu/d3d11.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace velmar::backend {

class DeviceDX11;
struct GraphicsPipeline;
struct Texture;

struct BoundTargets {
    gpu::ComPtr<gpu::ID3D11DeviceContext> context;
    std::vector<gpu::ComPtr<gpu::ID3D11RenderTargetView>> colour_views;
    gpu::ComPtr<gpu::ID3D11DepthStencilView> depth_view;
    std::shared_ptr<GraphicsPipeline> pipeline;
    const PipelineStates* states = nullptr;
    IPassBuilder::WriteFlags flags;

    // Targets, pipeline, then the clears.
    void apply();
};

class TargetBinder {
public:
    // Without a pipeline no states are made and bind must not be called.
    TargetBinder(DeviceDX11& device, const std::shared_ptr<GraphicsPipeline>& pipeline,
                 const IPassBuilder::WriteFlags& flags);
    ~TargetBinder();
    TargetBinder(const TargetBinder&) = delete;
    TargetBinder& operator=(const TargetBinder&) = delete;

    // A colour texture not bound as render target or a depth texture not bound as depth-stencil:
    // std::runtime_error (logged on "device"); the previous binding stays then.
    void bind(gpu::ID3D11DeviceContext* context, const std::vector<std::shared_ptr<Texture>>& colours,
              const std::shared_ptr<Texture>& depth);

private:
    DeviceDX11* device_;
    std::shared_ptr<GraphicsPipeline> pipeline_;
    IPassBuilder::WriteFlags flags_;
    std::optional<PipelineStates> states_;
    std::unique_ptr<BoundTargets> bound_;
};

}  // namespace velmar::backend
