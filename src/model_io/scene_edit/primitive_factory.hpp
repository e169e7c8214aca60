#pragma once
// The standard primitives and lights of the "Create" commands, and the model-file import; made
// for one command over the back end's scene model and default material.
#include "engine/components/light_component.hpp"
#include "engine/scene/game_object.hpp"
#include "model_io/scene_edit/default_material_provider.hpp"
#include "model_io/scene_edit/scene_model.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace velmar::vosk {

class PrimitiveFactory {
public:
    // Neither is owned; both outlive the factory.
    PrimitiveFactory(SceneModel& model, DefaultMaterialProvider& materials) : model_(model), materials_(materials) {}

    // Root objects named after the shape, each with mesh, translation, graphics and material
    // components; the meshes come from the installed render back end.
    std::shared_ptr<engine::IGameObject> create_cone();
    std::shared_ptr<engine::IGameObject> create_cube();
    std::shared_ptr<engine::IGameObject> create_sphere();
    // 20 x 20 laid flat.
    std::shared_ptr<engine::IGameObject> create_plane();
    // Translation and light components only.
    std::shared_ptr<engine::IGameObject> create_dir_light();
    std::shared_ptr<engine::IGameObject> create_spot_light();
    // Falls off with distance as the spot light does.
    std::shared_ptr<engine::IGameObject> create_point_light();

    // SceneModel::import_3d_model for the path.
    std::shared_ptr<engine::IGameObject> import_3d_model_file(const std::filesystem::path& path);

private:
    template <class Build>
    std::shared_ptr<engine::IGameObject> make_mesh_primitive(std::string_view name, Build build);
    std::shared_ptr<engine::IGameObject> make_light(std::string_view name);
    // A light of `type` at intensity 1 that falls off with distance (linear 0.025, no quadratic).
    static std::shared_ptr<engine::LightComponent> add_falloff_light(engine::IGameObject& object, std::int32_t type);

    SceneModel& model_;
    DefaultMaterialProvider& materials_;
};

}  // namespace velmar::vosk
