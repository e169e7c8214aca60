#pragma once
// The recorded steps of a camera's ambient pass (every object in its ambient colour) and of its
// environment-box pass.
#include "backend/contexts/command_list.hpp"
#include "backend/graph/render_pass.hpp"
#include "backend/binders/render_records.hpp"

#include <memory>

namespace velmar::backend {

class AmbientBinder;
class EnvMapBinder;
struct Mesh;

// Draws the command list with the binder: materials set colour, textures and flags, instances the
// depth-remapped model-view-projection.
RecordFunction create_ambient_exec_queue(const Camera& camera, std::shared_ptr<AmbientBinder> binder,
                                         std::shared_ptr<const CommandList> commands);
// Draws the cube with the binder's environment texture and the camera's view-projection.
RecordFunction create_env_map_exec(const Camera& camera, std::shared_ptr<EnvMapBinder> binder,
                                   std::shared_ptr<Mesh> cube);

}  // namespace velmar::backend
