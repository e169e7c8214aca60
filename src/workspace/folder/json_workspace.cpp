#include "workspace/folder/json_workspace.hpp"

#include "workspace/objects/component_store.hpp"
#include "workspace/assets/dev_obj_tables.hpp"
#include "workspace/assets/material_records.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/objects/scene_deserializer.hpp"

#include <stdexcept>

namespace velmar::workspace {

WorkspaceResult read_dev_obj_json(vosk::DevObjStores& stores, const std::filesystem::path& folder) {
    drop_workspace_materials(stores);
    stores.clear_all();
    const auto meshes = vosk::read_json_file(folder / "mesh_points.json");
    const auto textures = vosk::read_json_file(folder / "textures.json");
    const auto materials = vosk::read_json_file(folder / "materials.json");
    const auto samplers = vosk::read_json_file(folder / "samplers.json");

    stores.textures->load_json(textures, folder / "Textures");
    dynamic_cast<vosk::SamplerStore&>(*stores.samplers).from_json(samplers);
    dynamic_cast<vosk::MeshStore&>(*stores.meshes).from_json(meshes);
    auto* manager = stores.materials->materials();
    if (manager == nullptr) throw std::runtime_error("No Material Manager");
    read_materials_document(materials, *stores.materials, *stores.textures, *stores.samplers, *manager);
    return {true, ""};
}

WorkspaceResult read_objects_json(ComponentPack& pack, const std::filesystem::path& folder,
                                  const ErrorCallback& on_error) {
    pack.scene.clear();
    const auto master = vosk::read_json_file(folder / "master.json");
    const auto components = vosk::read_json_file(folder / "components.json");
    auto objects = vosk::make_obj_store(pack.scene);
    auto store = vosk::make_component_store(pack.registry, *objects, on_error);
    store->from_json(components);
    vosk::SceneDeserializer(pack.scene, *store).from_json(master);
    return {true, "Load Successful"};
}

}  // namespace velmar::workspace
