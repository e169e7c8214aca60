#pragma once
// The read-only JSON form of a workspace folder.
#include "workspace/assets/dev_obj_stores.hpp"
#include "workspace/objects/object_tables.hpp"
#include "workspace/json/workspace_result.hpp"

#include <filesystem>

namespace velmar::workspace {

// "mesh_points.json", "textures.json" with the "Textures" folder, "samplers.json",
// "materials.json"; a missing file reads as empty.
WorkspaceResult read_dev_obj_json(vosk::DevObjStores& stores, const std::filesystem::path& folder);
// "components.json", then the object tree of "master.json".
WorkspaceResult read_objects_json(ComponentPack& pack, const std::filesystem::path& folder,
                                  const ErrorCallback& on_error = {});

}  // namespace velmar::workspace
