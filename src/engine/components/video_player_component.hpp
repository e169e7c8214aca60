#pragma once
// Refers to a video player of the render system by id; surfaces look it up to read its source.
#include "engine/core/component.hpp"

#include <cstdint>
#include <memory>

namespace velmar::backend {
class IImageSource;
}

namespace velmar::engine {

class VideoPlayerComponent final : public IComponent {
public:
    explicit VideoPlayerComponent(std::uint32_t player_id) : player_id(player_id) {}

    std::shared_ptr<IComponent> clone() override { return std::make_shared<VideoPlayerComponent>(player_id); }
    // The player's image source; empty when the player or the back end is gone.
    std::shared_ptr<backend::IImageSource> query_player() const;

    std::uint32_t player_id;
};

}  // namespace velmar::engine
