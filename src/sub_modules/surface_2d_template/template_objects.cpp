#include "sub_modules/surface_2d_template/template_objects.hpp"

namespace velmar::vosk {

std::vector<std::shared_ptr<TemplateSurfaceComponent>> collect_template_surface_components(
    const engine::IGameObject& object) {
    return engine::get_components<TemplateSurfaceComponent>(object);
}

void collect_template_objects(const std::vector<std::shared_ptr<engine::IGameObject>>& objects,
                              std::vector<std::shared_ptr<engine::IGameObject>>& out) {
    for (const auto& object : objects) {
        if (!collect_template_surface_components(*object).empty()) out.push_back(object);
        auto children = object->children();
        if (!children.empty()) collect_template_objects(children, out);
    }
}

std::vector<std::shared_ptr<engine::IGameObject>> collect_scene_template_objects(engine::IScene& scene) {
    std::vector<std::shared_ptr<engine::IGameObject>> found;
    collect_template_objects(scene.root_objects(), found);
    return found;
}

std::shared_ptr<TemplateSurfaceComponent> template_surface_of(engine::IGameObject& object) {
    return engine::component_of<TemplateSurfaceComponent>(object);
}

}  // namespace velmar::vosk
