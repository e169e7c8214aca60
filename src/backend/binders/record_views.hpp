#pragma once
// View and projection matrices made from camera and light records.
#include "backend/binders/render_records.hpp"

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
// Right-handed perspective, clip depth −1 to 1: [0][0] = 1 / (aspect f), [1][1] = 1 / f with f the
// tangent of half the vertical field.
glm::mat4 perspective_matrix(float f, float aspect, float near, float far);

// The light's direction in the world: its local direction turned by its rotation quaternion
// (a quaternion of zeros leaves it as it is).
glm::vec3 light_world_direction(const Light& light);
// Look-at from the light's position along its world direction. The up vector is (0, 1, 0) unless
// the direction is (nearly) parallel to it, then (0, 0, 1); a zero direction looks along (0, 0, 1).
glm::mat4 light_view(const Light& light);
// The direction normalised; a zero or non-finite one gives (0, 0, 1).
glm::vec3 safe_direction(const glm::vec3& direction);
// Look-at from `eye` along `direction` with the up rule of light_view.
glm::mat4 look_along(const glm::vec3& eye, const glm::vec3& direction);

}  // namespace velmar::backend
