/*
 * Opens the JSON form of a workspace in two phases. read_json_workspace parses and checks the
 * files into staging stores with their own material manager, so a file that fails leaves the open
 * workspace as it was. apply_json_workspace then replaces the device tables, components and scene
 * tree with that result.
 */
#include "workspace/folder/json_workspace.hpp"

#include "backend/passes/material_manager.hpp"
#include "utils/files/read_failure.hpp"
#include "workspace/assets/material_records.hpp"
#include "workspace/objects/component_store.hpp"
#include "workspace/objects/obj_store.hpp"
#include "workspace/objects/scene_deserializer.hpp"

#include <stdexcept>

namespace velmar::workspace {

namespace {

// The value is compared only once it is known to be a string in an object: {"Save_Type":
// "binary_1"} matches, while a null document, an array or a numeric Save_Type does not.
bool is_binary_marker(const nlohmann::json& master) {
    const auto type = master.is_object() ? master.find("Save_Type") : master.end();
    return master.is_object() && type != master.end() && type->is_string() && *type == "binary_1";
}

}  // namespace

JsonWorkspace read_json_workspace(vosk::DevObjStores& stores, const std::filesystem::path& folder) {
    const auto file = [&](const char* name) {
        return utils::reading_file(name, [&] { return vosk::read_json_file(folder / name); });
    };
    JsonWorkspace read;
    read.scene = file("master.json");
    if (read.scene.is_null()) throw utils::FileReadError("\"master.json\" is missing.");
    // The binary form's marker without its tables: the table file is what is missing.
    if (is_binary_marker(read.scene) && !read.scene.contains("Objs"))
        throw utils::FileReadError("\"bin_data\" is missing: the workspace cannot be opened without it.");
    utils::reading_file("master.json", [&] { vosk::check_scene_document(read.scene); });
    read.components = file("components.json");
    utils::reading_file("components.json", [&] {
        // A null document passes as having no components; anything else must be an object with
        // "Components".
        if (!read.components.is_null() && !(read.components.is_object() && read.components.contains("Components")))
            throw std::runtime_error("No Components in Val");
    });

    // Stores of their own, their materials in a manager of their own, as a table stream is read.
    backend::MaterialManager trial_manager;
    // Declared after trial_manager so that it is destroyed first, since it was given a pointer to
    // it.
    auto staged = vosk::make_dev_obj_stores(stores.textures->resources(), &trial_manager);
    const auto textures = file("textures.json");
    utils::reading_file("textures.json", [&] { staged.textures->load_json(textures, folder / "Textures"); });
    const auto samplers = file("samplers.json");
    utils::reading_file("samplers.json",
                        [&] { dynamic_cast<vosk::SamplerStore&>(*staged.samplers).from_json(samplers); });
    const auto meshes = file("mesh_points.json");
    utils::reading_file("mesh_points.json", [&] { dynamic_cast<vosk::MeshStore&>(*staged.meshes).from_json(meshes); });
    read.device.materials = file("materials.json");
    // Materials come last because reading them takes the staged textures and samplers. This pass
    // serves as a check: the result carries the document itself, as trial_manager ends with this
    // function.
    utils::reading_file("materials.json", [&] {
        read_materials_document(read.device.materials, *staged.materials, *staged.textures, *staged.samplers,
                                trial_manager);
    });
    read.device.meshes = staged.meshes->items();
    read.device.textures = staged.textures->items();
    read.device.samplers = staged.samplers->items();
    return read;
}

void apply_json_workspace(vosk::DevObjStores& stores, ComponentPack& pack, JsonWorkspace workspace,
                          const ErrorCallback& on_error) {
    apply_dev_obj_tables(stores, std::move(workspace.device));
    pack.scene.clear();
    auto objects = vosk::make_obj_store(pack.scene);
    auto store = vosk::make_component_store(pack.registry, *objects, on_error);
    // Components are loaded before the scene tree because the deserializer is handed their store.
    store->from_json(workspace.components);
    vosk::SceneDeserializer(pack.scene, *store).from_json(workspace.scene);
}

}  // namespace velmar::workspace
