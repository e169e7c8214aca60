#include "engine/selection/selection_overlay.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/components/mesh_component.hpp"
#include "engine/components/translation_component.hpp"

#include <glm/gtc/quaternion.hpp>

namespace velmar::engine {

SelectionOverlay::SelectionOverlay(backend::Device& device)
    : highlight(device), gizmo(std::make_shared<CreateHandle>(), device), copy_pass(device) {
    highlight.set_pipeline_state(backend::pass_flags::alpha_blend_state(true, false));
    highlight.set_write_flags({});  // drawn over the camera image
}

void SelectionOverlay::set_target(const std::shared_ptr<backend::Texture>& color,
                                  const std::shared_ptr<backend::Texture>& depth) {
    target_color = color;
    target_depth = depth;
    highlight.set_target(color, depth);
}

void SelectionOverlay::draw(const backend::Camera& camera, const utils::ImgSize& image_size) {
    auto object = selected.lock();
    if (!object) return;
    auto translation = component_of<TranslationComponent>(*object);
    if (!translation) return;
    auto gizmo_image = gizmo.output();

    auto commands = std::make_shared<backend::CmdData>();
    if (auto meshes = component_of<MeshComponent>(*object)) {
        commands->add(backend::draw_cmds::Material{{0.0f, 1.0f, 0.0f, 0.3f}});
        if (auto world = translation->world_transform()) {
            const glm::quat q(world->rotate);
            const glm::vec3 scale = world->scale * 1.05f;
            commands->add(backend::SRT{{world->translate.x, world->translate.y, world->translate.z},
                                       {scale.x, scale.y, scale.z},
                                       {q.x, q.y, q.z, q.w}});
        }
        for (const auto& mesh : *meshes->meshes)
            if (mesh) commands->add(backend::draw_cmds::Mesh{mesh->mesh(), mesh->is_dynamic()});
    }
    gizmo.draw(camera, image_size, *translation);
    highlight.record(to_camera3d(camera), std::move(commands));
    highlight.execute();

    copy_pass.wait();
    if (gizmo_image && target_color) {
        const backend::tex_utils::TextureCopyPass::Blend blend{true, backend::SrcAlpha, backend::InvSrcAlpha,
                                                               backend::SrcAlpha, backend::InvSrcAlpha};
        copy_pass.copy_into(gizmo_image, target_color, blend);
    }
}

}  // namespace velmar::engine
