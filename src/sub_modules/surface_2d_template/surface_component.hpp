#pragma once
// Marks an object as a presentation surface; at most one surface of a scene is the primary window.
#include "engine/core/component.hpp"
#include "engine/scene/game_object.hpp"
#include "media/core/media_source.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmar::vosk {

class SurfaceComponent final : public engine::IComponent, public engine::CompServiceHandle {
public:
    // Copies the flag and the owner lookup.
    std::shared_ptr<engine::IComponent> clone() override;

    bool is_primary() const { return primary_; }
    // Switching it on clears it on the other surfaces of the owner's scene (none without an owner).
    void set_primary(bool value);

    // The input setting of the media source that the owner's video player shows; nothing when
    // any link (owner, player, source, input) is missing.
    std::optional<std::int32_t> drag_input() const;
    void set_drag_input(std::int32_t value);

private:
    std::shared_ptr<media::IMediaSource> played_source() const;

    bool primary_ = false;
};

// In the object's component order.
std::vector<std::shared_ptr<SurfaceComponent>> collect_surface_components(const engine::IGameObject& object);

}  // namespace velmar::vosk
