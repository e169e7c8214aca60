#include "backend/light_pass_builder.hpp"

#include "backend/device.hpp"
#include "backend/frame_buffer.hpp"
#include "backend/light_steps.hpp"
#include "backend/shader_binder_pool.hpp"
#include "backend/shadow_passes.hpp"

#include <fmt/format.h>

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
    assert(binders_ != nullptr && frame_buffer_ != nullptr);
}

void LightPassBuilder::record(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                              const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& colour_target,
                              const std::shared_ptr<Texture>& depth_target) {
    assert(colour_target && colour_target->views.at(0).meta.size == (utils::ImgSize{camera.width, camera.height}));
    shadow_targets_.recycle();
    const IRenderPass::Target target{{colour_target}, depth_target};
    const IPassBuilder::WriteFlags writes = light_pass_writes();
    const utils::ImgSize size{camera.width, camera.height};
    const ShadowPassTargets shadow_passes{shadow_targets_, pipelines_, *frame_buffer_};

    for (std::size_t i = 0; i < lights.directional.size(); ++i) {
        const auto& pack = lights.directional[i];
        ShadowMap shadow;
        if (pack.meta.cast_shadows && shadows_)
            shadow = record_shadow_pass(shadow_passes, create_binder_t<AmbientBinder>(*binders_), commands, pack);
        auto pipeline = pipelines_("Phong Dir", size);
        auto step = create_dir_light_exec_queue(pack.light, camera, std::move(shadow), shadow_sampler_,
                                                create_binder_t<PhongDirLight>(*binders_), commands);
        frame_buffer_->record(fmt::format("Dir Light Pass {} {}", camera.id, i), step, pipeline, target, writes);
    }
    for (std::size_t i = 0; i < lights.spot.size(); ++i) {
        const auto& pack = lights.spot[i];
        ShadowMap shadow;
        if (pack.meta.cast_shadows && shadows_)
            shadow = record_shadow_pass(shadow_passes, create_binder_t<AmbientBinder>(*binders_), commands, pack);
        auto pipeline = pipelines_("Phong Spot", size);
        auto step = create_spot_light_exec_queue(pack, camera, std::move(shadow), shadow_sampler_,
                                                 create_binder_t<PhongSpotLight>(*binders_), commands);
        frame_buffer_->record(fmt::format("Light Pass {} {}", camera.id, i), step, pipeline, target, writes);
    }
    for (std::size_t i = 0; i < lights.point.size(); ++i) {
        auto pipeline = pipelines_("Phong Point", size);
        auto step = create_point_light_exec_queue(lights.point[i].light, camera, {}, {},
                                                  create_binder_t<PhongPointLight>(*binders_), commands);
        frame_buffer_->record(fmt::format("Light Pass {} {}", camera.id, i), step, pipeline, target, writes);
    }
}

}  // namespace velmar::backend
