#pragma once
// The spot light's camera: the shadow pass renders through it and the spot light program projects
// into the shadow map with it. Right-handed, clip depth −1..1 before the depth remap the callers
// apply.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace velmar::backend {

struct DepthRange {
    float near_plane;
    float far_plane;
};
// 0: 0.1..50, 1: 0.5..100, 2: 1..200, any other: 0..50.
DepthRange spot_depth_range(std::int32_t range_class);
// Square frustum whose full vertical angle is the outer cone (given as the cosine of its half),
// the half angle kept within 0.5 to 89 degrees so that every cone gives a finite projection.
glm::mat4 spot_light_projection(float cos_half_outer, std::int32_t range_class);
// The projection times the view from `position` along `direction` (a zero direction, or one
// parallel to the up vector, still gives a finite view).
glm::mat4 spot_light_space(const glm::vec3& position, const glm::vec3& direction, float cos_half_outer,
                           std::int32_t range_class);

}  // namespace velmar::backend
