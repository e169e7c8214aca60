/*
 * Turns camera and light records into view and projection matrices. A camera goes through
 * oriented_view, which turns its forward and up vectors by its rotation; a light goes through
 * light_world_direction and look_along, which also cope with an unset rotation or direction.
 */
#include "backend/binders/record_views.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace velmar::backend {

namespace {

glm::vec3 vec(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }
// The records keep x, y, z, w, while this glm constructor takes w first.
glm::quat quat(const std::array<float, 4>& q) { return glm::quat(q[3], q[0], q[1], q[2]); }

}  // namespace

glm::mat4 oriented_view(const std::array<float, 3>& position, const std::array<float, 4>& rotation,
                        const std::array<float, 3>& forward, const std::array<float, 3>& up) {
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), vec(position)) * glm::mat4_cast(quat(rotation));
    const glm::vec3 eye = glm::vec3(model * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // w = 0 keeps the translation out of the directions; w = 1 above lets it into the eye.
    const glm::vec3 world_up = glm::vec3(model * glm::vec4(vec(up), 0.0f));
    const glm::vec3 world_forward = glm::vec3(model * glm::vec4(vec(forward), 0.0f));
    return glm::lookAtRH(eye, eye + world_forward, world_up);
}

glm::mat4 camera_view(const Camera& camera) {
    return oriented_view(camera.position, camera.rotation, camera.forward, camera.up);
}

// With near 1 and far 200, a point at z = -1 gets clip z (201 - 400) / 199 = -1 and w = 1, and one
// at z = -200 gets 200 / 200 = 1. Near and far must differ, as their difference is a divisor.
glm::mat4 perspective_matrix(float f, float aspect, float near, float far) {
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (aspect * f);
    p[1][1] = 1.0f / f;
    p[2][2] = -(far + near) / (far - near);
    p[2][3] = -1.0f;
    p[3][2] = -(2.0f * far * near) / (far - near);
    return p;
}

glm::mat4 camera_projection(const Camera& camera) {
    // Converted before dividing: as integers, 800 / 600 would give 1 instead of 1.333.
    const float aspect = static_cast<float>(camera.width) / static_cast<float>(camera.height);
    return perspective_matrix(std::tan(static_cast<float>(camera.fov) * 0.5f), aspect,
                              static_cast<float>(camera.near_plane), static_cast<float>(camera.far_plane));
}

glm::vec3 light_world_direction(const Light& light) {
    // The rotation formula v + 2w(q×v) + 2q×(q×v) keeps v for a quaternion of zeros.
    const glm::vec3 v = vec(light.direction);
    const glm::vec3 q(light.rotation[0], light.rotation[1], light.rotation[2]);
    const float w = light.rotation[3];
    // For a quarter turn about y, q = (0, 0.707, 0) and w = 0.707 take (0, 0, 1) to t = (1.414, 0,
    // 0) and a result of (1, 0, 0).
    const glm::vec3 t = 2.0f * glm::cross(q, v);
    return v + w * t + glm::cross(q, t);
}

glm::vec3 safe_direction(const glm::vec3& direction) {
    const float length = glm::length(direction);
    return length > 1e-6f && std::isfinite(length) ? direction / length : glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::mat4 look_along(const glm::vec3& eye, const glm::vec3& direction) {
    const glm::vec3 dir = safe_direction(direction);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // 0.999 is the cosine of about 2.6 degrees. Closer to vertical, the cross product of direction
    // and up inside lookAtRH shrinks towards zero and the side axis becomes unreliable.
    if (std::abs(glm::dot(dir, up)) > 0.999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::lookAtRH(eye, eye + dir, up);
}

glm::mat4 light_view(const Light& light) { return look_along(vec(light.position), light_world_direction(light)); }

}  // namespace velmar::backend
