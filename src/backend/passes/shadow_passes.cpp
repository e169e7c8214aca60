/*
 * Records the depth-only pass that gives a light its shadow map. record_shadow picks a size from
 * the pack, acquires a depth target, asks for a pipeline of the same size and hands the frame
 * buffer a step that draws the scene's commands through the light's matrix. The pack's type
 * selects the overloads of light_space_of and create_shadow_exec, and so how the light is
 * projected and whether material colours are used.
 */
#include "backend/passes/shadow_passes.hpp"

#include "backend/contexts/command_walk.hpp"
#include "backend/passes/frame_buffer.hpp"
#include "backend/passes/light_space.hpp"
#include "backend/binders/scene_pass_writes.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/binders/shader_binders.hpp"
#include "backend/passes/shadow_target_pool.hpp"

#include <utility>

namespace velmar::backend {

namespace {

glm::vec3 xyz(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }

// The directional light's shadow draws everything in constant grey; the spot light's keeps each
// material's ambient colour. Both sample the diffuse texture: a keyed-out texel casts no shadow.
RecordFunction shadow_step(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                           const glm::mat4& light_space, bool materials) {
    // Everything is captured by value, so the step can run after the caller has returned, on
    // another thread if the recorder uses one.
    return [light_space, materials, binder = std::move(binder), commands = std::move(commands)](IDeviceContext<1>& ctx) {
        binder->lock(ctx);
        binder->bind(ctx);
        // The colour for the whole directional pass, and for a spot pass until its first material.
        binder->set_color({0.3f, 0.3f, 0.3f, 1.0f});
        walk_commands(
            *commands, ctx,
            [&](const cmd_list::Material& m) {
                if (materials) binder->set_color(m.ambient);
                if (m.diffuse_tex) binder->set_diffuse_texture(m.diffuse_tex, m.diffuse_sampler);
                // The first flag turns the texture off for a material without one, so the texture
                // left from the previous material is not sampled.
                binder->set_texture_flags({m.diffuse_tex ? 1 : 0, 1, 0});
                // Bound again after the writes above, so that the following meshes are drawn with
                // this material's values.
                binder->bind_pixel_set(ctx);
            },
            [&](const Instance& instance) {
                // Takes the mesh from its own space to the light's, where a camera pass would use
                // the camera's view and projection.
                binder->set_mvp(light_space * model_matrix(instance));
                binder->bind_vertex_set(ctx);
            });
        binder->unlock();
    };
}

TextureDesc square(std::uint32_t size, const utils::pixel::Format& format) {
    return TextureDesc{false, utils::ImageMetaData(utils::ImgSize{size, size}, format), texture::target_type::texture_2d,
                       texture::sample_bits::x1};
}

template <class Pack>
ShadowMap record_shadow(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                        std::shared_ptr<const CommandList> commands, const Pack& pack) {
    // One size serves both the target and the pipeline, which have to match.
    const std::uint32_t size = shadow_target_size(pack.meta.shadow_size_class);
    // Depth only: the light pass reads nothing else, and samples this depth itself.
    auto depth = targets.pool.acquire(square(size, utils::pixel::D32F));
    auto pipeline = targets.pipelines("Custom Color", utils::ImgSize{size, size});
    auto step = create_shadow_exec(std::move(binder), std::move(commands), pack);
    // The colour list is empty and depth is the only attachment.
    targets.frame_buffer.record("Shadow Pass ", step, pipeline, IRenderPass::Target{{}, depth},
                                clearing_pass_writes());
    // Returned as soon as the pass is handed over; nothing here waits for the depth to be drawn.
    return ShadowMap{depth};
}

}  // namespace

// Whatever samples the shadow map has to project with this same matrix, or its lookups miss the
// drawn depth.
glm::mat4 light_space_of(const mat_internal::DirLightPack& pack) {
    return directional_light_space(pack.light.position, pack.light.direction);
}

glm::mat4 light_space_of(const mat_internal::SpotLightPack& pack) {
    const auto& light = pack.light;
    // The remap stands leftmost, so it acts on the result of the spot light's projection.
    return depth_remap() * spot_light_space(xyz(light.position), xyz(light.direction), light.cos_outer_cutoff,
                                            pack.meta.depth_range_class);
}

std::uint32_t shadow_target_size(std::int32_t size_class) {
    switch (size_class) {
        case 0: return 800;
        case 1: return 1024;
        // Takes every other class, negative ones included.
        default: return 2048;
    }
}

RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::DirLightPack& pack) {
    return shadow_step(std::move(binder), std::move(commands), light_space_of(pack), false);
}

RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::SpotLightPack& pack) {
    return shadow_step(std::move(binder), std::move(commands), light_space_of(pack), true);
}

ShadowMap record_shadow_pass(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                             std::shared_ptr<const CommandList> commands, const mat_internal::DirLightPack& pack) {
    return record_shadow(targets, std::move(binder), std::move(commands), pack);
}

ShadowMap record_shadow_pass(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                             std::shared_ptr<const CommandList> commands, const mat_internal::SpotLightPack& pack) {
    return record_shadow(targets, std::move(binder), std::move(commands), pack);
}

}  // namespace velmar::backend
