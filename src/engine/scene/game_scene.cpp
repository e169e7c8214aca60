/*
 * Owns a scene and adds creation by name and search to it, with the remaining calls passed
 * straight on. Parent links stay in the scene, so results reflect its state at the time of the
 * call.
 */
#include "engine/scene/game_scene.hpp"

#include <deque>
#include <string>

namespace velmar::engine_system {

GameScene::GameScene(std::unique_ptr<engine::IScene> scene) : scene_(std::move(scene)) {}

std::shared_ptr<engine::IGameObject> GameScene::create_object(std::string_view name,
                                                              const std::shared_ptr<engine::IGameObject>& parent) {
    auto object = scene_->create_object();
    object->set_name(std::string(name));
    // The object exists as a named one before it is placed; an empty parent converts to an empty
    // weak pointer, which leaves it a root.
    object->set_parent(parent);
    return object;
}

bool GameScene::remove_object(const std::shared_ptr<engine::IGameObject>& object) {
    return scene_->remove_object(object);
}

std::shared_ptr<engine::IGameObject> GameScene::duplicate_object(const std::shared_ptr<engine::IGameObject>& object) {
    return object;
}

std::vector<std::shared_ptr<engine::IGameObject>> GameScene::children(engine::IGameObject& object) {
    return object.children();
}

std::shared_ptr<engine::IGameObject> GameScene::find_object(std::string_view name) {
    auto roots = scene_->root_objects();
    // With roots A and X, where A also has a child X, the queue runs A, root X, child X, so the
    // root is returned. The search ends because set_parent refuses cycles.
    std::deque<std::shared_ptr<engine::IGameObject>> queue(roots.begin(), roots.end());
    while (!queue.empty()) {
        auto object = std::move(queue.front());
        queue.pop_front();
        if (object->name() == name) return object;
        for (auto& child : object->children()) queue.push_back(std::move(child));
    }
    return {};
}

}  // namespace velmar::engine_system
