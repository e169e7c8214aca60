#pragma once
// Depth-first walks of the scene for screens, cameras and pipes: each object is tested, then its
// children the same way.
#include <memory>
#include <vector>

namespace velmar::engine {
class IGameObject;
class IScene;
class PipeComponent;
}  // namespace velmar::engine

namespace velmar::ui {

using GameObjects = std::vector<std::shared_ptr<engine::IGameObject>>;

void find_camera_objects(const GameObjects& objects, GameObjects& out);
void find_screen_objects(const GameObjects& objects, GameObjects& out);
void find_pipe_components(const GameObjects& objects, std::vector<std::shared_ptr<engine::PipeComponent>>& out);
// The camera object whose camera feeds the screen of `screen_object` through a pipe, or empty.
std::shared_ptr<engine::IGameObject> find_screen_camera(engine::IScene& scene,
                                                        const std::shared_ptr<engine::IGameObject>& screen_object);

}  // namespace velmar::ui
