#pragma once
// The transforms every scene pass shares: the instance's model matrix, the camera's view, the one
// fixed scene projection and the remap of clip depth from -1..1 to 0..1.
#include "backend/contexts/command_list.hpp"
#include "backend/binders/render_records.hpp"

#include <glm/mat4x4.hpp>

namespace velmar::backend {

// T(position) x R(rotation) x S(scale).
glm::mat4 model_matrix(const Instance& instance);
// Perspective with t = tan(22.5) (radians), aspect width / height, near 0.1, far 100; the
// camera's own fov and planes are not used.
glm::mat4 scene_projection(const Camera& camera);
// The same for an image of width x height.
glm::mat4 scene_projection(float width, float height);
// T(0, 0, 0.5) x S(1, 1, 0.5).
glm::mat4 depth_remap();

}  // namespace velmar::backend
