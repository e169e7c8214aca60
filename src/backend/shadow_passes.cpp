/*
 * Records the depth pass from which a light's shadow is read. The light pack gives the target size
 * and the light-space matrix; colour and depth targets come from the pool, and a step that replays
 * the command list with that matrix is recorded into the frame buffer. Directional and spot lights
 * share this path; overloads on the pack type choose the matrix and whether materials are applied.
 */
#include "backend/shadow_passes.hpp"

#include "backend/frame_buffer.hpp"
#include "backend/light_space.hpp"
#include "backend/scene_transforms.hpp"
#include "backend/shader_binders.hpp"
#include "backend/shadow_target_pool.hpp"

#include <utility>

namespace velmar::backend {

namespace {

glm::vec3 xyz(const std::array<float, 4>& v) { return {v[0], v[1], v[2]}; }

// Materials in the spot light's shadow: its ambient colour and diffuse texture.
struct SpotMaterials {
    // The values are set first and the pixel set is bound last, so the meshes that follow in the
    // list draw with this material. The first flag tells whether there is a diffuse texture;
    // without one it is 0 and no texture is set.
    void operator()(AmbientBinder& binder, IDeviceContext<1>& ctx, const cmd_list::Material& m) const {
        binder.set_color(m.ambient);
        if (m.diffuse_tex) binder.set_diffuse_texture(m.diffuse_tex, m.diffuse_sampler);
        binder.set_texture_flags({m.diffuse_tex ? 1 : 0, 1, 0});
        binder.bind_pixel_set(ctx);
    }
};
// Directional shadows ignore materials, but the replay still takes each one from the cursor so
// that it moves on.
struct NoMaterials {
    void operator()(AmbientBinder&, IDeviceContext<1>&, const cmd_list::Material&) const {}
};

// The returned closure can outlive this call, so it holds the matrix by value and shares ownership
// of the binder and the command list.
template <class Materials>
RecordFunction shadow_step(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                           const glm::mat4& light_space) {
    return [light_space, binder = std::move(binder), commands = std::move(commands)](IDeviceContext<1>& ctx) {
        binder->lock(ctx);
        binder->bind(ctx);
        binder->set_color({0.3f, 0.3f, 0.3f, 1.0f});
        // Commands act as state changes: a mesh is drawn with the latest instance matrix and
        // material before it, so the order of the list matters and an instance must precede its
        // meshes.
        for (auto cursor = commands->cursor(); cursor.remaining() != 0;) {
            switch (cursor.next_kind()) {
            case cmd_list::StaticMesh:
            case cmd_list::DynamicMesh:
                ctx.draw_mesh(static_cast<std::uint32_t>(cursor.take_mesh().mesh->id));
                break;
            case cmd_list::MaterialKind: Materials{}(*binder, ctx, cursor.take_material()); break;
            case cmd_list::InstanceKind:
                // The model matrix stands on the right, so a vertex goes from model space to world
                // space and then to light space.
                binder->set_mvp(light_space * model_matrix(cursor.take_instance()));
                binder->bind_vertex_set(ctx);
                break;
            default: break;
            }
        }
        binder->unlock();
    };
}

// Depth is cleared to 1, the farthest value, and Less keeps the nearest surface: after 0.4 is
// written, a fragment at 0.7 fails and one at 0.2 replaces it. Blending is off, so the blend
// factors have no effect.
IPassBuilder::WriteFlags shadow_pass_writes() {
    IPassBuilder::WriteFlags writes;
    writes.clear_color = std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f};
    writes.clear_depth = 1.0;
    writes.clear_stencil = 1;
    pass_flags::OutputState state;
    state.blend_enabled = false;
    state.src_color = SrcAlpha;
    state.dst_color = InvSrcAlpha;
    state.src_alpha = SrcAlpha;
    state.dst_alpha = InvSrcAlpha;
    state.depth_compare = CompareFunc::Less;
    state.depth_test = true;
    writes.output_state = state;
    return writes;
}

TextureDesc square(std::uint32_t size, const utils::pixel::Format& format) {
    return TextureDesc{false, utils::ImageMetaData(utils::ImgSize{size, size}, format), texture::target_type::texture_2d,
                       texture::sample_bits::x1};
}

template <class Pack>
ShadowMap record_shadow(const ShadowPassTargets& targets, std::shared_ptr<AmbientBinder> binder,
                        std::shared_ptr<const CommandList> commands, const Pack& pack) {
    const std::uint32_t size = shadow_target_size(pack.meta.shadow_size_class);
    auto colour = targets.pool.acquire(square(size, utils::pixel::RGBA8));
    // 32-bit float depth: it has a shader-readable twin of the same bits (R32F) to copy into.
    auto depth = targets.pool.acquire(square(size, utils::pixel::D32F));
    auto pipeline = targets.pipelines("Custom Color", utils::ImgSize{size, size});
    auto step = create_shadow_exec(std::move(binder), std::move(commands), pack);
    targets.frame_buffer.record("Shadow Pass ", step, pipeline, IRenderPass::Target{{colour}, depth},
                                shadow_pass_writes());
    // The R32F texture is only acquired here; it holds no shadow depth until the finished pass is
    // copied into it.
    return ShadowMap{depth, targets.pool.acquire(square(size, utils::pixel::R32F))};
}

}  // namespace

glm::mat4 light_space_of(const mat_internal::DirLightPack& pack) {
    return directional_light_space(pack.light.position, pack.light.direction);
}

// The outer cutoff is handed over as a cosine, not as an angle. The depth remap stands on the
// left, so it applies after the spot light's own transform.
glm::mat4 light_space_of(const mat_internal::SpotLightPack& pack) {
    const auto& light = pack.light;
    return depth_remap() * spot_light_space(xyz(light.position), xyz(light.direction), light.cos_outer_cutoff,
                                            pack.meta.depth_range_class);
}

// Any class other than 0 and 1, negative ones included, gives the largest size. A pack of size
// class 1 gets 1024 x 1024 targets.
std::uint32_t shadow_target_size(std::int32_t size_class) {
    switch (size_class) {
        case 0: return 800;
        case 1: return 1024;
        default: return 2048;
    }
}

RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::DirLightPack& pack) {
    return shadow_step<NoMaterials>(std::move(binder), std::move(commands), light_space_of(pack));
}

RecordFunction create_shadow_exec(std::shared_ptr<AmbientBinder> binder, std::shared_ptr<const CommandList> commands,
                                  const mat_internal::SpotLightPack& pack) {
    return shadow_step<SpotMaterials>(std::move(binder), std::move(commands), light_space_of(pack));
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
