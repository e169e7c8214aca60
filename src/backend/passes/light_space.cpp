#include "backend/passes/light_space.hpp"

#include "backend/binders/record_views.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::backend {

DepthRange spot_depth_range(std::int32_t range_class) {
    switch (range_class) {
        case 0: return {0.1f, 50.0f};
        case 1: return {0.5f, 100.0f};
        case 2: return {1.0f, 200.0f};
        default: return {0.0f, 50.0f};
    }
}

glm::mat4 spot_light_projection(float cos_half_outer, std::int32_t range_class) {
    const DepthRange range = spot_depth_range(range_class);
    const float n = range.near_plane;
    const float f = range.far_plane;
    // A cone of 0 degrees gives an infinite scale, one of 180 degrees or more a zero or negative
    // one: the shadow camera keeps to a half angle it can project.
    constexpr float min_half = 0.5f * 3.14159265f / 180.0f;
    constexpr float max_half = 89.0f * 3.14159265f / 180.0f;
    const float cosine = std::isnan(cos_half_outer) ? 0.0f : std::clamp(cos_half_outer, -1.0f, 1.0f);
    const float half = std::clamp(std::acos(cosine), min_half, max_half);
    const float scale = 1.0f / std::tan(half);
    glm::mat4 p(0.0f);
    p[0][0] = scale;
    p[1][1] = scale;
    p[2][2] = -(f + n) / (f - n);
    p[2][3] = -1.0f;
    p[3][2] = -(2.0f * f * n) / (f - n);
    return p;
}

glm::mat4 spot_light_space(const glm::vec3& position, const glm::vec3& direction, float cos_half_outer,
                           std::int32_t range_class) {
    return spot_light_projection(cos_half_outer, range_class) * look_along(position, direction);
}

}  // namespace velmar::backend
