#pragma once
// The read-only JSON form of a workspace folder.
#include "workspace/assets/dev_obj_stores.hpp"
#include "workspace/assets/dev_obj_tables.hpp"
#include "workspace/objects/object_tables.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace velmar::workspace {

// Every file of the form, read and checked, apart from the open workspace.
struct JsonWorkspace {
    DevObjTables device;
    nlohmann::json components;
    nlohmann::json scene;
};

// "mesh_points.json", "textures.json" with the "Textures" folder, "samplers.json",
// "materials.json" (a missing one reads as empty), "components.json" and the object tree of
// "master.json". `stores` is not changed; it gives only the resource facade. A file that does not
// read throws utils::FileReadError naming it; a folder whose "master.json" is the binary form's
// marker names the missing "bin_data".
JsonWorkspace read_json_workspace(vosk::DevObjStores& stores, const std::filesystem::path& folder);
// Replaces the stores' content and the scene's workspace objects with what was read.
void apply_json_workspace(vosk::DevObjStores& stores, ComponentPack& pack, JsonWorkspace workspace,
                          const ErrorCallback& on_error = {});

}  // namespace velmar::workspace
