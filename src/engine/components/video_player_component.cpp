#include "engine/components/video_player_component.hpp"

#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

std::shared_ptr<backend::IImageSource> VideoPlayerComponent::query_player() const {
    auto* backend = render_backend();
    if (!backend) return {};
    auto player = backend->render_system().player2_service().find(player_id);
    return player ? player->get().image_source() : nullptr;
}

}  // namespace velmar::engine
