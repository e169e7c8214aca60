/*
 * Builds the function that draws a camera's command list under one light. The three factories
 * choose the binder type, the flag rule and the light values to capture, and share one template
 * for the rest. That template computes the camera matrices at once and returns a closure which
 * keeps the binder, commands, shadow map and sampler alive. When the pass runs, the closure locks
 * and binds the binder, sets what is constant for the light, then walks the commands, updating
 * material and matrices through two callbacks.
 */
#include "backend/passes/light_steps.hpp"

#include "backend/contexts/command_walk.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/binders/shader_binders.hpp"
#include "backend/passes/shadow_passes.hpp"

#include <glm/matrix.hpp>

#include <utility>

namespace velmar::backend {

namespace {

// Material flags (cb5) by light kind.
struct DirSpotFlags {
    // The slots are diffuse, specular, third texture and shadow. A material with only a diffuse
    // texture under a shadowed light gives {1, 0, 0, 1}.
    std::array<std::int32_t, 4> operator()(const cmd_list::Material& m, bool shadowed) const {
        return {m.diffuse_tex ? 1 : 0, m.specular_tex ? 1 : 0, m.unused_tex ? 1 : 0, shadowed ? 1 : 0};
    }
};
struct PointFlags {
    // The || binds tighter than ?:, so slot 0 is 1 when either texture is present. The shadow
    // argument is ignored: a material with only a specular texture gives {1, 1, 0, 0}.
    std::array<std::int32_t, 4> operator()(const cmd_list::Material& m, bool) const {
        return {m.diffuse_tex || m.specular_tex ? 1 : 0, 1, m.unused_tex ? 1 : 0, 0};
    }
};

// What every light step does around its light: the shadow map, the viewer, then the command list
// with materials and the four matrices of each instance.
template <class Binder, class Flags, class SetLight>
RecordFunction light_step(const Camera& camera, ShadowMap shadow, std::shared_ptr<Sampler> sampler,
                          std::shared_ptr<Binder> binder, std::shared_ptr<const CommandList> commands,
                          SetLight set_light) {
    // The same D x P x V product as the ambient pass, so each instance's clip position, and with
    // it the depth the "equal" test compares, comes out bit for bit the same.
    const glm::mat4 view = camera_view(camera);
    const glm::mat4 dpv = depth_remap() * scene_projection(camera) * view;
    const std::array<float, 4> viewer{camera.position[0], camera.position[1], camera.position[2], 0.0f};
    // The camera is used only above, so its reference need not live until the pass runs; the
    // closure holds copies of the matrices and the viewer. It is not mutable, so its captures stay
    // intact and it can be called more than once.
    return [=, shadow = std::move(shadow), sampler = std::move(sampler), binder = std::move(binder),
            commands = std::move(commands)](IDeviceContext<1>& ctx) {
        binder->lock(ctx);
        binder->bind(ctx);
        bool shadowed = false;
        // The map and its sampler are set together, and the flag carries this choice into each
        // material's flags below. Without a map it stays false for the whole step.
        if (shadow.present()) {
            binder->set_shadow_map(shadow.depth, sampler);
            shadowed = true;
        }
        // Light and viewer are set once, ahead of the walk, since they hold for the whole command
        // list.
        set_light(*binder);
        binder->set_view_position(viewer);
        walk_commands(
            *commands, ctx,
            [&](const cmd_list::Material& m) {
                // A null texture skips its setter, so the flags are rewritten for each material
                // rather than carried over from the one before. The material set is bound last,
                // after its values, textures and flags are in place.
                binder->set_material({m.ambient, m.diffuse, m.specular, m.shininess});
                if (m.diffuse_tex) binder->set_diffuse_texture(m.diffuse_tex, m.diffuse_sampler);
                if (m.specular_tex) binder->set_specular_texture(m.specular_tex, m.specular_sampler);
                if (m.unused_tex) binder->set_normal_texture(m.unused_tex, m.unused_sampler);
                binder->set_texture_flags(Flags{}(m, shadowed));
                binder->bind_material_set(ctx);
            },
            [&](const Instance& instance) {
                const glm::mat4 model = model_matrix(instance);
                // In order: model to clip, model to view, model to world, and the matrix for
                // normals. The inverse transpose keeps normals perpendicular to a surface under
                // uneven scaling: a model scale of (2, 1, 1) scales normals by (0.5, 1, 1).
                binder->set_matrices({dpv * model, view * model, model, glm::inverse(glm::transpose(model))});
                binder->bind_transform_set(ctx);
            });
        binder->unlock();
    };
}

}  // namespace

// The light is captured by value, so the caller's light list may change or go before the pass
// runs.
RecordFunction create_dir_light_exec_queue(const PhongDirLight::Light& light, const Camera& camera, ShadowMap shadow,
                                           std::shared_ptr<Sampler> sampler, std::shared_ptr<PhongDirLight> binder,
                                           std::shared_ptr<const CommandList> commands) {
    return light_step<PhongDirLight, DirSpotFlags>(camera, std::move(shadow), std::move(sampler), std::move(binder),
                                                   std::move(commands),
                                                   [light](PhongDirLight& b) { b.set_light(light); });
}

RecordFunction create_spot_light_exec_queue(const mat_internal::SpotLightPack& pack, const Camera& camera,
                                            ShadowMap shadow, std::shared_ptr<Sampler> sampler,
                                            std::shared_ptr<PhongSpotLight> binder,
                                            std::shared_ptr<const CommandList> commands) {
    // Dropping the map makes present() false inside the closure, so no null sampler is set and the
    // shadow flag stays 0.
    if (!sampler) shadow = {};
    // The light space matrix is computed now and stored in the closure, which therefore does not
    // need the pack later.
    return light_step<PhongSpotLight, DirSpotFlags>(
        camera, std::move(shadow), std::move(sampler), std::move(binder), std::move(commands),
        [light = pack.light, space = light_space_of(pack)](PhongSpotLight& b) { b.set_light(light, space); });
}

RecordFunction create_point_light_exec_queue(const PhongPointLight::Light& light, const Camera& camera,
                                             ShadowMap shadow, std::shared_ptr<Sampler> sampler,
                                             std::shared_ptr<PhongPointLight> binder,
                                             std::shared_ptr<const CommandList> commands) {
    // PointFlags keeps the shadow slot at 0 whether or not a map is passed.
    return light_step<PhongPointLight, PointFlags>(camera, std::move(shadow), std::move(sampler), std::move(binder),
                                                   std::move(commands),
                                                   [light](PhongPointLight& b) { b.set_light(light); });
}

}  // namespace velmar::backend
