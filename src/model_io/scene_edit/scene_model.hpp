#pragma once
// The back end's scene-editing operations: components by editor name, materials, deletion and
// model-file import.
#include "backend/wrappers/material.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/game_scene.hpp"
#include "engine/components/material_component.hpp"
#include "model_io/import/model_textures.hpp"
#include "sub_modules/surface_2d_template/surf_template_cont.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::modelIO {
class ModelRead;
}

namespace velmar::vosk {

// A model file's root object in the scene, or why it was refused.
struct ModelImport {
    std::shared_ptr<engine::IGameObject> root;
    std::string refusal;
};

class SceneModel {
public:
    // Neither is owned; `templates` may be null (then "Template 2D" adds nothing). `textures` takes
    // the textures that imported models bring (the workspace's texture store); may be empty.
    SceneModel(engine_system::GameScene& scene, SurfTemplateCont* templates, modelIO::TextureSink textures = {});

    engine_system::GameScene& scene() { return scene_; }

    // "Translation", "Graphics", "Light", "Surface", "Template 2D" or "Template 3D", exactly; any
    // other name is logged and changes nothing. A second request adds a second component.
    void add_component_by_name(const std::shared_ptr<engine::IGameObject>& object, std::string_view name);
    // Replaces the first material, or appends to an empty list.
    void set_component_material(const std::shared_ptr<engine::MaterialComponent>& component,
                                std::weak_ptr<backend::Material> material);
    void remove_scene_object(const std::shared_ptr<engine::IGameObject>& object);
    // No copy is made: the same object comes back and the scene is unchanged.
    std::shared_ptr<engine::IGameObject> duplicate_scene_object(const std::shared_ptr<engine::IGameObject>& object);

    // The objects, their descendants and everything they use, as a sub-group file; false when the
    // file cannot be opened or not every byte could be written, and the previous file then stays.
    bool export_sub_group_to_file(const std::filesystem::path& path,
                                  const std::vector<std::shared_ptr<engine::IGameObject>>& objects);
    // Reads the sub-group into the scene and places its roots under the scene's 3D-template objects.
    // Throws std::runtime_error "Cannot Open File"; the reader's errors pass through, and a group
    // that does not read whole adds nothing.
    bool import_sub_group_from_file(const std::filesystem::path& path);
    bool import_sub_group(std::string_view bytes);

    // The model's root object, a new root of the scene; empty when the file cannot be read. Its
    // textures are read from the files the model names (beside it) or from the model itself.
    std::shared_ptr<engine::IGameObject> import_3d_model(std::string_view path);
    // The same for a model read already (on any thread); this part uses the scene and the device.
    ModelImport add_3d_model(const modelIO::ModelRead& read, std::string_view path);

private:
    engine_system::GameScene& scene_;
    SurfTemplateCont* templates_;
    modelIO::TextureSink textures_;
};

}  // namespace velmar::vosk
