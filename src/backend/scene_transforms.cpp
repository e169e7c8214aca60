/*
 * Builds the scene's matrices for column vectors: object to world, view to clip space, and a depth
 * correction applied after projection.
 */
#include "backend/scene_transforms.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace velmar::backend {

glm::mat4 model_matrix(const Instance& instance) {
    const auto& p = instance.position;
    const auto& s = instance.scale;
    const auto& q = instance.rotation;
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), glm::vec3(p[0], p[1], p[2]));
    // The rotation is stored x, y, z, w, while glm's constructor takes w first.
    const glm::mat4 r = glm::mat4_cast(glm::quat(q[3], q[0], q[1], q[2]));
    return glm::scale(t * r, glm::vec3(s[0], s[1], s[2]));
}

glm::mat4 scene_projection(const Camera& camera) {
    return scene_projection(static_cast<float>(camera.width), static_cast<float>(camera.height));
}

glm::mat4 scene_projection(float width, float height) {
    constexpr float near = 0.1f;
    constexpr float far = 100.0f;
    const float t = std::tan(22.5f);  // radians, as the scene passes always used it
    const float aspect = width / height;
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (aspect * t);
    p[1][1] = 1.0f / t;
    // Depth follows the OpenGL range: z = -0.1 maps to -1 and z = -100 to 1.
    p[2][2] = -(far + near) / (far - near);
    p[2][3] = -1.0f;
    p[3][2] = -(2.0f * far * near) / (far - near);
    return p;
}

// Turns depth -1..1 into D3D's 0..1 as 0.5 * z + 0.5 * w, so it multiplies the projection from the
// left.
glm::mat4 depth_remap() {
    glm::mat4 d(1.0f);
    d[2][2] = 0.5f;
    d[3][2] = 0.5f;
    return d;
}

}  // namespace velmar::backend
