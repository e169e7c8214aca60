#pragma once
// Shadow passes: a shadow-casting light's view of the camera's command list, drawn into a square
// depth target that the light's pass then samples.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/light_packs.hpp"
#include "backend/passes/light_steps.hpp"
#include "backend/binders/pipeline_lookup.hpp"
#include "backend/graph/render_pass.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>

namespace velmar::backend {

class AmbientBinder;
class ShadowTargetPool;

namespace frame_renderer {
class IFrameBuffer;
}

// The light's camera with the depth remap: what its shadow pass draws through and what its light
// program projects with, so both meet in the same 0..1 depth.
glm::mat4 light_space_of(const mat_internal::DirLightPack& pack);
glm::mat4 light_space_of(const mat_internal::SpotLightPack& pack);

// 800 for class 0, 1024 for class 1, 2048 for any other.
std::uint32_t shadow_target_size(std::int32_t size_class);

// Directional: every instance in constant grey (0.3, 0.3, 0.3, 1), materials skipped. Spot: the
// materials' ambient colours and diffuse textures.
RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::DirLightPack& pack);
RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::SpotLightPack& pack);

// Where shadow passes are recorded: the builder's target pool, pipelines and frame buffer.
struct ShadowPassTargets {
    ShadowTargetPool& pool;
    const PipelineLookup& pipelines;
    frame_renderer::IFrameBuffer& frame_buffer;
};

// Records "Shadow Pass " for the light into an S x S 32-bit float depth target from the pool,
// without a colour target, and returns that depth for the light pass to sample.
ShadowMap record_shadow_pass(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                             std::shared_ptr<const CommandList> commands, const mat_internal::DirLightPack& pack);
ShadowMap record_shadow_pass(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                             std::shared_ptr<const CommandList> commands, const mat_internal::SpotLightPack& pack);

}  // namespace velmar::backend
