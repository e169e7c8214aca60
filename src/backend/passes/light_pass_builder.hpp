#pragma once
// The light passes of one camera: per light a Phong pass adding onto the ambient image, preceded by
// a shadow pass for a shadow-casting directional or spot light.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/binders/render_records.hpp"
#include "backend/binders/pipeline_lookup.hpp"
#include "backend/passes/shadow_target_pool.hpp"
#include "backend/passes/step_failures.hpp"

#include <memory>

namespace velmar::backend {

class Device;
class ShaderBinderPool;
struct Sampler;
struct Texture;

namespace frame_renderer {
class IFrameBuffer;
}

class LightPassBuilder {
public:
    // The binder pool and the frame buffer must not be null and must outlive the builder.
    LightPassBuilder(Device& device, const PipelineLookup& pipelines, ShaderBinderPool* binders,
                     frame_renderer::IFrameBuffer* frame_buffer);

    // Records the shadow and light passes of one camera into the frame buffer: directional, then
    // spot, then point lights, each in list order.
    void record(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& colour_target,
                const std::shared_ptr<Texture>& depth_target);

private:
    Device& device_;
    const PipelineLookup& pipelines_;
    bool shadows_ = true;
    ShaderBinderPool* binders_;
    ShadowTargetPool shadow_targets_;
    frame_renderer::IFrameBuffer* frame_buffer_;
    std::shared_ptr<Sampler> shadow_sampler_;
    StepFailureLog failures_;  // of single lights
};

}  // namespace velmar::backend
