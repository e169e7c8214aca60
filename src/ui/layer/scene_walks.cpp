/*
 * Collects scene objects or their pipe components by walking the object trees, and follows a pipe
 * back from a screen to the object that holds its camera. The three collectors append to the
 * caller's vector in walk order, a parent before its children, and keep what it already holds.
 * find_screen_camera combines two of them, searching the same root list first for pipes and then
 * for cameras.
 */
#include "ui/layer/scene_walks.hpp"

#include "engine/components/camera_component.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/components/pipe_component.hpp"
#include "engine/scene/scene.hpp"
#include "engine/components/screen_component.hpp"

namespace velmar::ui {

void find_camera_objects(const GameObjects& objects, GameObjects& out) {
    walk_objects(objects, [&](const auto& object) {
        if (!engine::get_components<engine::CameraComponent>(*object).empty()) out.push_back(object);
    });
}

void find_screen_objects(const GameObjects& objects, GameObjects& out) {
    walk_objects(objects, [&](const auto& object) {
        if (!engine::get_components<engine::ScreenComponent>(*object).empty()) out.push_back(object);
    });
}

void find_pipe_components(const GameObjects& objects, std::vector<std::shared_ptr<engine::PipeComponent>>& out) {
    walk_objects(objects, [&](const auto& object) {
        if (auto pipe = engine::component_of<engine::PipeComponent>(*object)) out.push_back(std::move(pipe));
    });
}

std::shared_ptr<engine::IGameObject> find_screen_camera(engine::IScene& scene,
                                                        const std::shared_ptr<engine::IGameObject>& screen_object) {
    if (!screen_object) return {};
    const auto screen = engine::component_of<engine::ScreenComponent>(*screen_object);
    if (!screen) return {};
    const GameObjects roots = scene.root_objects();
    std::vector<std::shared_ptr<engine::PipeComponent>> pipes;
    find_pipe_components(roots, pipes);
    // A pipe whose camera is not found under the roots does not end the search: the next pipe of
    // the same screen is tried, and the first match in walk order wins.
    for (const auto& pipe : pipes) {
        if (pipe->screen() != screen) continue;
        GameObjects cameras;
        find_camera_objects(roots, cameras);
        for (const auto& camera : cameras)
            if (engine::component_of<engine::CameraComponent>(*camera) == pipe->camera()) return camera;
    }
    return {};
}

}  // namespace velmar::ui
