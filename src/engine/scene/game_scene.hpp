#pragma once
// The application's handle of one scene: naming, parenting and search on top of IScene.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace velmar::engine_system {

class GameScene {
public:
    explicit GameScene(std::unique_ptr<engine::IScene> scene);

    engine::IScene& scene() { return *scene_; }

    // A new object with that name, under `parent` (a root when empty).
    std::shared_ptr<engine::IGameObject> create_object(std::string_view name,
                                                       const std::shared_ptr<engine::IGameObject>& parent);
    bool remove_object(const std::shared_ptr<engine::IGameObject>& object);
    // No copy is made: the object itself comes back.
    std::shared_ptr<engine::IGameObject> duplicate_object(const std::shared_ptr<engine::IGameObject>& object);
    std::vector<std::shared_ptr<engine::IGameObject>> children(engine::IGameObject& object);
    // Breadth first from the roots; the first exact match wins, empty when none.
    std::shared_ptr<engine::IGameObject> find_object(std::string_view name);

private:
    std::unique_ptr<engine::IScene> scene_;
};

}  // namespace velmar::engine_system
