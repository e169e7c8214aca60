#pragma once
// Walks that find the game objects showing 2D source templates.
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "sub_modules/surface_2d_template/template_surface_component.hpp"

#include <memory>
#include <vector>

namespace velmar::vosk {

// The object's template surfaces, in its component order.
std::vector<std::shared_ptr<TemplateSurfaceComponent>> collect_template_surface_components(
    const engine::IGameObject& object);

// Appends to `out`, depth first with parents before children, every object of `objects` and of
// their descendants that has at least one template surface.
void collect_template_objects(const std::vector<std::shared_ptr<engine::IGameObject>>& objects,
                              std::vector<std::shared_ptr<engine::IGameObject>>& out);

// collect_template_objects over the scene's roots, in scene order.
std::vector<std::shared_ptr<engine::IGameObject>> collect_scene_template_objects(engine::IScene& scene);

// The object's first template surface, or null.
std::shared_ptr<TemplateSurfaceComponent> template_surface_of(engine::IGameObject& object);

}  // namespace velmar::vosk
