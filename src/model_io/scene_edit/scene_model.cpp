/*
 * Carries out edits on a game scene: components added by name, materials set, objects removed and
 * model files imported. An import goes from a finished read through SceneImporter into the scene,
 * while ImportUndo holds a record of what was there before; when the import throws, that record
 * decides what is taken out again. Textures reach the sink only after the import has succeeded.
 * The scene and the template store are borrowed, and an import needs an installed render back end.
 */
#include "model_io/scene_edit/scene_model.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "model_io/import/mesh_create.hpp"
#include "model_io/scene_edit/object_components.hpp"
#include "model_io/import/model_read.hpp"
#include "model_io/import/scene_importer.hpp"
#include "sub_modules/surface_2d_template/surface_component.hpp"
#include "sub_modules/surface_2d_template/template_3d_component.hpp"
#include "utils/logging/app_logger.hpp"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace velmar::vosk {

namespace {

using Adder = void (*)(engine::IGameObject&, SurfTemplateCont*);

struct NamedAdder {
    std::string_view name;
    Adder add;
};

const std::array<NamedAdder, 6> component_adders{{
    {"Translation", [](engine::IGameObject& o, SurfTemplateCont*) { add_translation_component(o); }},
    {"Graphics", [](engine::IGameObject& o, SurfTemplateCont*) { add_graphics_component(o); }},
    {"Light", [](engine::IGameObject& o, SurfTemplateCont*) { add_light_component(o); }},
    {"Surface", [](engine::IGameObject& o, SurfTemplateCont*) { add_default_component<SurfaceComponent>(o); }},
    {"Template 2D",
     [](engine::IGameObject& o, SurfTemplateCont* templates) {
         if (!templates) return;
         // The surface is made under the object's name; when the store gives none back, the object
         // stays as it was.
         if (auto surface = templates->create_template_surface(o.name())) o.add_component(std::move(surface));
     }},
    {"Template 3D", [](engine::IGameObject& o, SurfTemplateCont*) { add_default_component<Template3DComponent>(o); }},
}};

// Gives a list of owning pointers, complete before the caller acts on it, so ImportUndo can remove
// objects while it goes through the list. A parent comes before its descendants, and the last root
// comes first: roots A and B, where B has child C, give B, C, A.
std::vector<std::shared_ptr<engine::IGameObject>> every_object(engine::IScene& scene) {
    auto stack = scene.root_objects();
    std::vector<std::shared_ptr<engine::IGameObject>> found;
    while (!stack.empty()) {
        auto object = std::move(stack.back());
        stack.pop_back();
        for (auto& child : object->children()) stack.push_back(std::move(child));
        found.push_back(std::move(object));
    }
    return found;
}

// What an import that failed half-way had made goes again: the objects new to the scene and the
// materials new to the manager.
class ImportUndo {
public:
    // Must be made before the import starts, since whatever exists at this point counts as old and
    // is kept.
    ImportUndo(engine::IScene& scene, backend::MaterialManager& materials)
        : scene_(scene), materials_(materials), names_(materials.material_names()) {
        for (const auto& object : every_object(scene)) objects_.insert(object.get());
    }

    void undo() {
        for (const auto& object : every_object(scene_)) {
            // The stored addresses serve for comparison and are not followed.
            if (objects_.count(object.get()) == 0) scene_.remove_object(object);
        }
        const std::unordered_set<std::string> kept(names_.begin(), names_.end());
        for (const auto& name : materials_.material_names()) {
            // With "Default" known before and "Default" and "Body" there now, only "Body" goes on
            // to be removed.
            if (kept.count(name) != 0) continue;
            // A name that finds no material, or one whose weak pointer has expired, is passed
            // over.
            if (const auto found = materials_.find_material(name)) {
                if (const auto material = found->lock()) materials_.remove_material(material->id());
            }
        }
    }

private:
    engine::IScene& scene_;
    backend::MaterialManager& materials_;
    std::vector<std::string> names_;
    std::unordered_set<const engine::IGameObject*> objects_;
};

}  // namespace

SceneModel::SceneModel(engine_system::GameScene& scene, SurfTemplateCont* templates, modelIO::TextureSink textures)
    : scene_(scene), templates_(templates), textures_(std::move(textures)) {}

void SceneModel::add_component_by_name(const std::shared_ptr<engine::IGameObject>& object, std::string_view name) {
    // Names are compared exactly, case included, so "light" matches no entry and ends in the log.
    for (const auto& entry : component_adders) {
        if (entry.name == name) {
            entry.add(*object, templates_);
            return;
        }
    }
    utils::app_logger()->error("Component {} not found", name);
}

void SceneModel::set_component_material(const std::shared_ptr<engine::MaterialComponent>& component,
                                        std::weak_ptr<backend::Material> material) {
    auto& list = component->materials;
    // With materials A and B in the list, setting C gives C and B.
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
    // The temporary read lives until the whole expression ends, which covers the import. The
    // refusal text is dropped here, but add_3d_model has logged it.
    return add_3d_model(*modelIO::ModelRead::from_file(std::string(path)), path).root;
}

ModelImport SceneModel::add_3d_model(const modelIO::ModelRead& read, std::string_view path) {
    if (!read.model()) {
        utils::app_logger()->error("Import Path {} Cause {}", path, read.refusal());
        return {nullptr, read.refusal()};
    }
    auto& backend = engine::require_render_backend();
    modelIO::MeshCreate meshes(backend);
    // With nothing in this map, textures come from the two loaders of `files`, which is used again
    // after the import to hand its textures to the sink.
    const modelIO::TextureMap textures;
    modelIO::ModelTextures files(std::filesystem::path(path), backend);
    ImportUndo undo(scene_.scene(), backend.material_manager());
    std::shared_ptr<engine::IGameObject> root;
    try {
        root = modelIO::SceneImporter::import_read(read, &scene_.scene(), &meshes, textures,
                                                   backend.material_manager(), files.file_loader(),
                                                   files.embedded_loader());
    } catch (const std::exception& e) {
        // A model the bridge cannot take whole is refused like one that cannot be read.
        utils::app_logger()->error("Import Path {} Cause {}", path, e.what());
        undo.undo();
        // The refusal is a string of its own, so the text outlives the exception.
        return {nullptr, e.what()};
    }
    // The workspace's texture store takes them once the model is in the scene.
    if (textures_) {
        for (const auto& texture : files.textures()) textures_(texture);
    }
    utils::app_logger()->info("3D Object Imported {}", root->name());
    return {root, {}};
}

}  // namespace velmar::vosk
