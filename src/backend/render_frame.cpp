#include "backend/render_system_impl.hpp"

namespace velmar::backend {

void submit_frame(RenderSystemImpl& core) {
    for (auto& [id, player] : core.players.items) upload_next_image(player);
    core.last_frame = core.command_lists.merge();
    // Picking, screens, pipes and the camera passes record here from the merged list.
}

}  // namespace velmar::backend
