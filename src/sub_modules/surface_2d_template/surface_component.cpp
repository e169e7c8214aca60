/*
 * Keeps a surface's primary flag exclusive within its scene and passes the drag input setting on
 * to the media its object plays. Setting the flag walks the scene's object trees and clears it on
 * other surfaces. The setting is not stored here: each read or write looks up the played source
 * afresh.
 */
#include "sub_modules/surface_2d_template/surface_component.hpp"

#include "engine/scene/scene.hpp"
#include "backend/system/video_player.hpp"
#include "engine/components/video_player_component.hpp"
#include "sub_modules/surface_2d_template/input_setting.hpp"

#include <vector>

namespace velmar::vosk {

namespace {

// Clearing passes false, which skips the scene walk in set_primary, so the two functions do not
// call each other endlessly.
void clear_others(engine::IGameObject& object, const SurfaceComponent* keep) {
    if (auto found = engine::component_of<SurfaceComponent>(object))
        if (found.get() != keep) found->set_primary(false);
    for (auto& child : object.children()) clear_others(*child, keep);
}

}  // namespace

std::shared_ptr<engine::IComponent> SurfaceComponent::clone() {
    auto copy = std::make_shared<SurfaceComponent>();
    copy->primary_ = primary_;
    copy->owner_lookup = owner_lookup;
    return copy;
}

// Without a living owner there is no scene to search, and only this flag changes.
void SurfaceComponent::set_primary(bool value) {
    if (value == primary_) return;
    if (value) {
        if (auto object = owner().lock())
            for (auto& listed : object->scene().objects()) clear_others(*listed, this);
    }
    primary_ = value;
}

// Null when any link is missing: the owner, its player component, a player that names its source,
// or the source itself, which is held weakly. The setting then reads as nothing and writes are
// dropped.
std::shared_ptr<media::IMediaSource> SurfaceComponent::played_source() const {
    auto object = owner().lock();
    if (!object) return nullptr;
    auto player = engine::component_of<engine::VideoPlayerComponent>(*object);
    if (!player) return nullptr;
    auto view = std::dynamic_pointer_cast<IMediaSourceView>(player->query_player());
    if (!view) return nullptr;
    return view->media_source().lock();
}

std::optional<std::int32_t> SurfaceComponent::drag_input() const { return input_setting(played_source()); }

void SurfaceComponent::set_drag_input(std::int32_t value) { set_input_setting(played_source(), value); }

std::vector<std::shared_ptr<SurfaceComponent>> collect_surface_components(const engine::IGameObject& object) {
    return engine::get_components<SurfaceComponent>(object);
}

}  // namespace velmar::vosk
