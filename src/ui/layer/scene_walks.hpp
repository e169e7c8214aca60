#pragma once
// Depth-first walks of the scene for screens, cameras and pipes: each object is tested, then its
// children the same way.
#include "engine/scene/game_object.hpp"

#include <memory>
#include <vector>

namespace velmar::engine {
class IScene;
class PipeComponent;
}  // namespace velmar::engine

namespace velmar::ui {

using GameObjects = std::vector<std::shared_ptr<engine::IGameObject>>;

// Calls `visit` for each object of the list and, depth-first after each, its descendants.
template <class Visit>
void walk_objects(const GameObjects& objects, const Visit& visit) {
    for (const auto& object : objects) {
        if (!object) continue;
        visit(object);
        walk_objects(object->children(), visit);
    }
}

void find_camera_objects(const GameObjects& objects, GameObjects& out);
void find_screen_objects(const GameObjects& objects, GameObjects& out);
void find_pipe_components(const GameObjects& objects, std::vector<std::shared_ptr<engine::PipeComponent>>& out);
// The camera object whose camera feeds the screen of `screen_object` through a pipe, or empty.
std::shared_ptr<engine::IGameObject> find_screen_camera(engine::IScene& scene,
                                                        const std::shared_ptr<engine::IGameObject>& screen_object);

}  // namespace velmar::ui
