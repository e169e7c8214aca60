#pragma once
// The cameras through which lights see the scene: the shadow pass renders through them and the
// light programs project into the shadow map with the same matrices. Right-handed, clip depth
// −1..1; the shadow pass and the programs both map that depth to 0..1 (depth_remap).
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace velmar::backend {

// T(0, 0, 0.5) x S(1, 1, 0.5): clip depth −1..1 to 0..1.
glm::mat4 depth_remap();

// Orthographic ±25 wide, near 0.1, far 50, from 25 units behind `position` along `direction`.
glm::mat4 directional_light_space(const glm::vec3& position, const glm::vec3& direction);
// 45° vertical field, aspect 4 / 3, near 0.1, far 50, from `position` along `direction`.
glm::mat4 point_light_space(const glm::vec3& position, const glm::vec3& direction);

struct DepthRange {
    float near_plane;
    float far_plane;
};
// 0: 0.1..50, 1: 0.5..100, 2: 1..200, any other: 0..50.
DepthRange spot_depth_range(std::int32_t range_class);
// Square frustum whose full vertical angle is the outer cone (given as the cosine of its half).
glm::mat4 spot_light_projection(float cos_half_outer, std::int32_t range_class);
glm::mat4 spot_light_space(const glm::vec3& position, const glm::vec3& direction, float cos_half_outer,
                           std::int32_t range_class);

}  // namespace velmar::backend
