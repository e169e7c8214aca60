/*
 * Keeps together what a frame's light passes draw on: the device, pipeline lookup, binder pool,
 * frame buffer, shadow targets and one sampler. The constructor makes the sampler through an
 * immediate context, and each record call ends by recycling the shadow targets.
 */
#include "backend/light_pass_builder.hpp"

#include "backend/device.hpp"
#include "backend/frame_buffer.hpp"
#include "backend/shader_binder_pool.hpp"

#include <cassert>

namespace velmar::backend {

LightPassBuilder::LightPassBuilder(Device& device, const PipelineLookup& pipelines, ShaderBinderPool* binders,
                                   frame_renderer::IFrameBuffer* frame_buffer)
    : device_(device),
      pipelines_(pipelines),
      binders_(binders),
      shadow_targets_(device),
      frame_buffer_(frame_buffer),
      shadow_sampler_(device.create_immediate_context()->create_sampler(SamplerDesc{})) {
    // Both pointers must be non-null. The check runs after the members are initialised, and is
    // compiled out under NDEBUG.
    assert(binders_ != nullptr && frame_buffer_ != nullptr);
}

// First cut: the light programs and their passes come later; nothing is recorded yet.
void LightPassBuilder::record(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                              const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& colour_target,
                              const std::shared_ptr<Texture>& depth_target) {
    (void)camera;
    (void)commands;
    (void)lights;
    (void)colour_target;
    (void)depth_target;
    shadow_targets_.recycle();
}

}  // namespace velmar::backend
