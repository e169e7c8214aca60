#include "backend/render_system_impl.hpp"

#include <exception>

namespace velmar::backend {

namespace {

// One screen's or pipe's failure is logged (rate-limited) and the frame goes on.
template <class Step>
void guarded(RenderSystemImpl& core, std::string_view kind, std::uint32_t id, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        core.step_errors.report(kind, id, e.what());
    } catch (...) {
        core.step_errors.report(kind, id, "unknown error");
    }
}

void render_screens(RenderSystemImpl& core) {
    for (const auto& renderer : core.screen_renderers) {
        const std::uint32_t id = renderer->screen().id();
        guarded(core, "Screen", id, [&] { renderer->render([&core, id] { return core.find_pipe_pass(id); }); });
    }
}

}  // namespace

void submit_frame(RenderSystemImpl& core) {
    for (auto& [id, player] : core.players.items) upload_next_image(player);
    render_screens(core);
    core.last_frame = core.command_lists.merge();
    // Picking and the camera passes record here from the merged list.
}

}  // namespace velmar::backend
