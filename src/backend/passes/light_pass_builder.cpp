/*
 * Turns one camera's light lists into frame buffer recordings. The shared camera, targets and
 * write flags are gathered once, then the directional, spot and point lists run through one
 * template that differs per kind only in program, name format and two callables: one that may
 * record a shadow pass and one that builds the light's drawing step. Shadow and light passes go
 * into the same frame buffer, so its record order puts a shadow map's writer ahead of its reader.
 */
#include "backend/passes/light_pass_builder.hpp"

#include "backend/device/device.hpp"
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/light_steps.hpp"
#include "backend/binders/scene_pass_writes.hpp"
#include "backend/binders/shader_binder_pool.hpp"
#include "backend/passes/shadow_passes.hpp"

#include <fmt/format.h>

#include <cassert>

namespace velmar::backend {

// The device and the pipeline lookup are kept by reference, so they too must outlive the builder.
// One sampler made from a default description serves all directional and spot lights.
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

namespace {

// What one light list's passes share: the camera, its targets and where passes go.
struct LightPassSetting {
    // The camera, lookup, frame buffer and failure log are references, so a setting must not
    // outlast the record call that builds it.
    const Camera& camera;
    IRenderPass::Target target;
    IPassBuilder::WriteFlags writes;
    utils::ImgSize size;
    const PipelineLookup& pipelines;
    frame_renderer::IFrameBuffer& frame_buffer;
    StepFailureLog& failures;
};

// Per light: its shadow pass when `shadow_of` gives one, then its light pass, named with the
// camera id and the light's index in its list. Each light stands alone: one that fails (its
// program, its shadow) is logged and the other lights are drawn; its program is looked up first,
// so a light that cannot be drawn leaves no shadow pass behind.
template <class Pack, class ShadowOf, class StepOf>
void record_lights(const LightPassSetting& setting, const std::vector<Pack>& packs, const char* program,
                   const char* name, ShadowOf shadow_of, StepOf step_of) {
    // An empty list records nothing. The index counts within this list only, so numbering starts
    // again at 0 for each kind of light.
    for (std::size_t i = 0; i < packs.size(); ++i) {
        try {
            auto pipeline = setting.pipelines(program, setting.size);
            ShadowMap shadow = shadow_of(packs[i]);
            // The name format arrives as a run-time argument, hence fmt::runtime: it is checked
            // when formatting, not at compile time. The second directional light of camera 3
            // becomes "Dir Light Pass 3 1".
            setting.frame_buffer.record(fmt::format(fmt::runtime(name), setting.camera.id, i),
                                        step_of(packs[i], std::move(shadow)), pipeline, setting.target, setting.writes);
        } catch (...) {
            setting.failures.report_current(fmt::format(fmt::runtime(name), setting.camera.id, i));
        }
    }
}

}  // namespace

void LightPassBuilder::record(const Camera& camera, const std::shared_ptr<const CommandList>& commands,
                              const mat_internal::LightLists& lights, const std::shared_ptr<Texture>& colour_target,
                              const std::shared_ptr<Texture>& depth_target) {
    assert(colour_target && colour_target->views.at(0).meta.size == (utils::ImgSize{camera.width, camera.height}));
    // Comes before the lists, because their shadow passes draw on this same pool.
    shadow_targets_.recycle();
    const LightPassSetting setting{camera,
                                   {{colour_target}, depth_target},
                                   light_pass_writes(),
                                   {camera.width, camera.height},
                                   pipelines_,
                                   *frame_buffer_,
                                   failures_};
    const ShadowPassTargets shadow_passes{shadow_targets_, pipelines_, *frame_buffer_};
    // Generic so that it takes both directional and spot packs. An empty ShadowMap means that no
    // shadow pass was recorded and the light step draws the light unshadowed.
    auto shadow_of = [&](const auto& pack) {
        if (!pack.meta.cast_shadows || !shadows_) return ShadowMap{};
        return record_shadow_pass(shadow_passes, create_binder_t<AmbientBinder>(*binders_), commands, pack);
    };
    auto no_shadow = [](const auto&) { return ShadowMap{}; };

    // The callables may capture locals by reference because record_lights calls them before it
    // returns. The step they build runs later, possibly on a worker, so it receives the shadow
    // map, sampler, binder and commands as shared pointers.
    record_lights(setting, lights.directional, "Phong Dir", "Dir Light Pass {} {}", shadow_of,
                  [&](const mat_internal::DirLightPack& pack, ShadowMap shadow) {
                      return create_dir_light_exec_queue(pack.light, camera, std::move(shadow), shadow_sampler_,
                                                         create_binder_t<PhongDirLight>(*binders_), commands);
                  });
    record_lights(setting, lights.spot, "Phong Spot", "Light Pass {} {}", shadow_of,
                  [&](const mat_internal::SpotLightPack& pack, ShadowMap shadow) {
                      return create_spot_light_exec_queue(pack, camera, std::move(shadow), shadow_sampler_,
                                                          create_binder_t<PhongSpotLight>(*binders_), commands);
                  });
    // Point lights cast no shadow.
    record_lights(setting, lights.point, "Phong Point", "Light Pass {} {}", no_shadow,
                  [&](const mat_internal::PointLightPack& pack, ShadowMap) {
                      // The empty arguments are a missing shadow map and a null sampler.
                      return create_point_light_exec_queue(pack.light, camera, {}, {},
                                                           create_binder_t<PhongPointLight>(*binders_), commands);
                  });
}

}  // namespace velmar::backend
