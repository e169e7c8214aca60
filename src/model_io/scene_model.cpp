/*
 * Scene editing operations, each handing its work to the scene, the importer or a table of
 * component makers. Adding by name searches that table and runs the matching entry on the object,
 * with the template container given at construction as its second argument. Removal and
 * duplication go straight to the game scene, and a model import builds its objects into that same
 * scene.
 */
#include "model_io/scene_model.hpp"

#include "engine/render_backend_holder.hpp"
#include "model_io/mesh_create.hpp"
#include "model_io/object_components.hpp"
#include "model_io/scene_importer.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "utils/app_logger.hpp"

#include <array>
#include <string>

namespace velmar::vosk {

namespace {

using Adder = void (*)(engine::IGameObject&, SurfTemplateCont*);

struct NamedAdder {
    std::string_view name;
    Adder add;
};

// The search takes the first entry whose name equals the request exactly, case and spaces
// included, so names must stay unique.
const std::array<NamedAdder, 6> component_adders{{
    {"Translation", [](engine::IGameObject& o, SurfTemplateCont*) { add_translation_component(o); }},
    {"Graphics", [](engine::IGameObject& o, SurfTemplateCont*) { add_graphics_component(o); }},
    {"Light", [](engine::IGameObject& o, SurfTemplateCont*) { add_light_component(o); }},
    {"Surface", [](engine::IGameObject& o, SurfTemplateCont*) { add_default_component<SurfaceComponent>(o); }},
    {"Template 2D",
     [](engine::IGameObject& o, SurfTemplateCont* templates) {
         // Without a container, or when it yields no surface for the object's name, the object is
         // left as it was.
         if (!templates) return;
         if (auto surface = templates->create_template_surface(o.name())) o.add_component(std::move(surface));
     }},
    {"Template 3D", [](engine::IGameObject& o, SurfTemplateCont*) { add_default_component<Template3DComponent>(o); }},
}};

}  // namespace

SceneModel::SceneModel(engine_system::GameScene& scene, SurfTemplateCont* templates)
    : scene_(scene), templates_(templates) {}

void SceneModel::add_component_by_name(const std::shared_ptr<engine::IGameObject>& object, std::string_view name) {
    for (const auto& entry : component_adders) {
        if (entry.name == name) {
            entry.add(*object, templates_);
            return;
        }
    }
    // An unknown name changes nothing on the object; the log entry is the sole sign of it.
    utils::app_logger()->error("Component {} not found", name);
}

void SceneModel::set_component_material(const std::shared_ptr<engine::MaterialComponent>& component,
                                        std::weak_ptr<backend::Material> material) {
    // Only the first slot is set and later ones stay: [A, B] given C becomes [C, B], and an empty
    // list becomes [C].
    auto& list = component->materials;
    if (list.empty())
        list.push_back(std::move(material));
    else
        list.front() = std::move(material);
}

void SceneModel::remove_scene_object(const std::shared_ptr<engine::IGameObject>& object) {
    scene_.remove_object(object);
}

std::shared_ptr<engine::IGameObject> SceneModel::duplicate_scene_object(
    const std::shared_ptr<engine::IGameObject>& object) {
    return scene_.duplicate_object(object);
}

std::shared_ptr<engine::IGameObject> SceneModel::import_3d_model(std::string_view path) {
    auto& backend = engine::require_render_backend();
    modelIO::MeshCreate meshes(backend);
    const modelIO::TextureMap textures;
    // The texture map is passed empty. A null root is returned without a log entry, so callers
    // must test it.
    auto root = modelIO::SceneImporter::importer(std::string(path), &scene_.scene(), &meshes, textures,
                                                 backend.material_manager(), {});
    if (root) utils::app_logger()->info("3D Object Imported {}", root->name());
    return root;
}

}  // namespace velmar::vosk
