#include "backend/system/cam_render_container.hpp"
#include "backend/system/render_system_impl.hpp"
#include "backend/wrappers/texture_wraps.hpp"

namespace velmar::backend {

namespace {

std::shared_ptr<Texture> environment_texture(const std::optional<EnvBox>& box) {
    return box ? gpu_texture(box->texture) : nullptr;
}

}  // namespace

void RenderSystemImpl::submit_render(bool pick_pending) {
    auto merged = command_lists.merge();
    inputs_now.capture(*this);
    const bool same = inputs_now == inputs_before && last_frame && merged->same_commands(*last_frame);
    std::swap(inputs_now, inputs_before);
    last_frame = merged;
    FrameRest& frame = frame_rest;
    frame.begin(!same || pick_pending);

    // 1. Video players; a source or an upload that throws skips that player this tick.
    // No structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (auto& entry : players.items)
        run_step(step_failures, "Player", entry.first, [&] {
            if (upload_next_image(entry.second)) frame.mark_changed();
        });

    // 2. Screens, in creation order, each with the first pipe that shows on it; a resting tick
    // only pumps the window's messages. What they bring is drawn from the pipes on.
    for (const auto& renderer : screen_renderers) {
        const std::uint32_t id = renderer->screen().id();
        run_step(step_failures, "Screen", id, [&] {
            renderer->render([this, id] { return find_pipe_pass(id); }, frame.drawing());
        });
    }
    frame.poll_wakes();

    // 3. Pipes, in creation order; a pipe whose screen is not in the table waits. While the tick
    // rests, a pipe whose filters would draw what they drew last is left as it is.
    const auto find = [this](std::uint32_t camera_id) { return find_container(camera_id); };
    for (const auto& pass : pipe_passes) {
        const auto screen = screens.items.find(pass->pipe().screen_id());
        if (screen == screens.items.end()) continue;
        run_step(step_failures, "Pipe", pass->pipe().id(), [&] {
            if (!frame.drawing()) {
                if (!pass->wants_frame(find, *screen->second)) return;
                frame.mark_changed();
            }
            pass->render(find, *screen->second);
        });
    }

    // 4. Every camera's passes from the frame's command list.
    if (frame.drawing()) {
        const auto environment = environment_texture(env_box);
        for (const auto& container : camera_containers) {
            if (!camera_is_read(container->camera_id())) continue;
            run_step(step_failures, "Camera", container->camera_id(),
                     [&] { container->record(merged, environment); });
        }
    }
    frame.end();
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
