#include "backend/system/cam_render_container.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/wrappers/texture_wraps.hpp"

namespace velmar::backend {

namespace {

std::shared_ptr<Texture> environment_texture(const std::optional<EnvBox>& box) {
    return box ? gpu_texture(box->texture) : nullptr;
}

}  // namespace

void RenderSystemImpl::submit_render() {
    // 1. Video players; a source or an upload that throws skips that player this tick.
    // No structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : players.items)
        run_step(step_failures, "Player", entry.first, [&] { upload_next_image(entry.second); });

    // 2. Screens, in creation order, each with the first pipe that shows on it.
    for (const auto& renderer : screen_renderers) {
        const std::uint32_t id = renderer->screen().id();
        run_step(step_failures, "Screen", id, [&] { renderer->render([this, id] { return find_pipe_pass(id); }); });
    }

    // 3. Pipes, in creation order; a pipe whose screen is not in the table waits.
    for (const auto& pass : pipe_passes) {
        const auto screen = screens.items.find(pass->pipe().screen_id());
        if (screen == screens.items.end()) continue;
        run_step(step_failures, "Pipe", pass->pipe().id(), [&] {
            pass->render([this](std::uint32_t camera_id) { return find_container(camera_id); }, *screen->second);
        });
    }

    // 4. The frame's command list, then every camera's passes from it.
    auto merged = command_lists.merge();
    last_frame = merged;
    const auto environment = environment_texture(env_box);
    for (const auto& container : camera_containers) {
        if (!camera_is_read(container->camera_id())) continue;
        run_step(step_failures, "Camera", container->camera_id(), [&] { container->record(merged, environment); });
    }
}

bool RenderSystemImpl::camera_is_read(std::uint32_t camera_id) const {
    // A camera whose every pipe draws over nothing of it is not drawn; one without pipes may be
    // read by others and is.
    bool piped = false;
    for (const auto& pass : pipe_passes) {
        if (pass->pipe().camera_id() != camera_id) continue;
        if (pass->reads_camera()) return true;
        piped = true;
    }
    return !piped;
}

CamRenderContainer* RenderSystemImpl::find_container(std::uint32_t camera_id) const {
    for (const auto& container : camera_containers)
        if (container->camera_id() == camera_id) return container.get();
    return nullptr;
}

}  // namespace velmar::backend
