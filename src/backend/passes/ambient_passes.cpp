/*
 * Builds the closures that draw a camera's ambient pass and its environment box. The camera
 * matrices are computed when a closure is made and captured by value, so later camera changes do
 * not reach it. The binder and the commands or cube are captured as shared pointers and live as
 * long as the closure. Each run locks the binder before setting anything on it.
 */
#include "backend/passes/ambient_passes.hpp"

#include "backend/contexts/command_walk.hpp"
#include "backend/core/mesh.hpp"
#include "backend/binders/record_views.hpp"
#include "backend/binders/scene_transforms.hpp"
#include "backend/binders/shader_binders.hpp"

namespace velmar::backend {

RecordFunction create_ambient_exec_queue(const Camera& camera, std::shared_ptr<AmbientBinder> binder,
                                         std::shared_ptr<const CommandList> commands) {
    // D x P x V once per step; each instance only multiplies its model matrix in.
    const glm::mat4 dpv = depth_remap() * scene_projection(camera) * camera_view(camera);
    return [dpv, binder = std::move(binder), commands = std::move(commands)](IDeviceContext<1>& ctx) {
        binder->lock(ctx);
        binder->bind(ctx);
        walk_commands(
            *commands, ctx,
            [&](const cmd_list::Material& material) {
                binder->set_color(material.ambient);
                if (material.diffuse_tex) binder->set_diffuse_texture(material.diffuse_tex, material.diffuse_sampler);
                if (material.unused_tex) binder->set_normal_texture(material.unused_tex, material.unused_sampler);
                // Textures are set only when present, so the flags are rewritten for each
                // material: one with a diffuse texture and no second texture gives {1, 0 for the
                // last} around a constant 1, that is {1, 1, 0}.
                binder->set_texture_flags({material.diffuse_tex ? 1 : 0, 1, material.unused_tex ? 1 : 0});
                binder->bind_pixel_set(ctx);
            },
            [&](const Instance& instance) {
                // The model matrix applies first and the depth remap last: clip depth -1 ends at 0
                // and 1 ends at 1.
                binder->set_mvp(dpv * model_matrix(instance));
                binder->bind_vertex_set(ctx);
            });
        binder->unlock();
    };
}

RecordFunction create_env_map_exec(const Camera& camera, std::shared_ptr<EnvMapBinder> binder,
                                   std::shared_ptr<Mesh> cube) {
    // No depth remap: the program puts the box on the far plane itself.
    const glm::mat4 view_projection = scene_projection(camera) * camera_view(camera);
    return [view_projection, binder = std::move(binder), cube = std::move(cube)](IDeviceContext<1>& ctx) {
        binder->lock(ctx);
        binder->set_view_projection(view_projection);
        binder->bind(ctx);
        binder->unlock();
        ctx.draw_mesh(static_cast<std::uint32_t>(cube->id));
    };
}

}  // namespace velmar::backend
