/*
 * Clears the template surface components out of the scene first, and only then has the template
 * container reset its manager.
 */
#include "app/backend/template_block_container.hpp"

#include "sub_modules/surface_2d_template/template_objects.hpp"

namespace velmar::vosk {

void TemplateBlockContainer::reset_manager() {
    for (auto& object : collect_scene_template_objects(scene_)) object->remove_components(typeid(TemplateSurfaceComponent));
    templates_.reset_manager();
}

}  // namespace velmar::vosk
