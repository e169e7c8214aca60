#pragma once
// View and projection matrices made from camera and light records.
#include "backend/render_records.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace velmar::backend {

// Right-handed look-at from `position` along `forward` turned by `rotation` (x, y, z, w), with
// `up` turned the same way.
glm::mat4 oriented_view(const std::array<float, 3>& position, const std::array<float, 4>& rotation,
                        const std::array<float, 3>& forward, const std::array<float, 3>& up);
// Right-handed look-at from the record's position along its rotated forward vector.
glm::mat4 camera_view(const Camera& camera);
// Right-handed, clip depth −1 to 1, from fov, width / height, near and far.
glm::mat4 camera_projection(const Camera& camera);

// T(position) x R(rotation, x y z w) x S(scale).
glm::mat4 model_matrix(const std::array<float, 3>& position, const std::array<float, 4>& rotation,
                       const std::array<float, 3>& scale);

// The projection every scene pass draws with: tan(22.5) with 22.5 in radians, near 0.1, far 100,
// clip depth −1 to 1.
glm::mat4 scene_projection(float width, float height);
// Maps clip depth −1 to 1 onto 0 to 1: T(0, 0, 0.5) x S(1, 1, 0.5).
glm::mat4 depth_remap();

// The light's direction in the world: its local direction turned by its rotation quaternion
// (a quaternion of zeros leaves it as it is).
glm::vec3 light_world_direction(const Light& light);
// Look-at from the light's position along its world direction. The up vector is (0, 1, 0) unless
// the direction is (nearly) parallel to it, then (0, 0, 1); a zero direction looks along (0, 0, 1).
glm::mat4 light_view(const Light& light);

}  // namespace velmar::backend
